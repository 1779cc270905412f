#pragma once

#include "winget/installed_info.h"

#include <QPushButton>
#include <QWidget>

class QVBoxLayout;

namespace tolvane {

class AppState;
class GlyphWidget;
class TextLabel;

// The first user-perceived character of `name` (a letter with its combining marks), in upper
// case; "?" for an empty name.
QString packageInitial(const QString &name);

// One installed package that is not in the list, with "הוסף לרשימה".
class OtherPackageCard : public QWidget
{
    Q_OBJECT

public:
    OtherPackageCard(AppState &state, const InstalledPkg &package, QWidget *parent = nullptr);

    QString packageId() const { return m_package.id; }
    QPushButton *addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InstalledPkg m_package;
    QPushButton *m_add;
};

// The installed view's section of installed packages that are not in the list: a heading that
// expands and collapses it, then the packages that pass the filter (or a note when none do).
class OthersSection : public QWidget
{
    Q_OBJECT

public:
    explicit OthersSection(AppState &state, QWidget *parent = nullptr);

    // Draws the section for the trimmed, lower-case filter.
    void refresh(const QString &filter);
    bool isExpanded() const { return m_expanded; }
    QPushButton *heading() const { return m_heading; }
    QString headingText() const;
    // The note shown instead of cards ("אין", or the hint to scan); empty while cards show.
    QString emptyText() const;
    QList<OtherPackageCard *> cards() const;

private:
    AppState &m_state;
    bool m_expanded = true;
    QString m_filter;
    QPushButton *m_heading;
    GlyphWidget *m_chevron;
    TextLabel *m_title;
    TextLabel *m_empty;
    QVBoxLayout *m_cards;
    QStringList m_shownIds; // the ids the cards were built for, to rebuild only on a change
};

} // namespace tolvane
