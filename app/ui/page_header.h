#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace tolvane {

class TextLabel;

// The header of a page: the title in the title style and under it the subtitle in the
// secondary colour, taking the free width; the action controls at the end of the row.
class PageHeader : public QWidget
{
    Q_OBJECT

public:
    PageHeader(const QString &title, const QString &subtitle, const QList<QWidget *> &actions = {},
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    TextLabel *titleLabel() const { return m_title; }
    TextLabel *subtitleLabel() const { return m_subtitle; }

private:
    TextLabel *m_title;
    TextLabel *m_subtitle;
};

} // namespace tolvane
