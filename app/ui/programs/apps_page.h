#pragma once

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRow;
class AppState;
class InstallBar;
class OnDemandList;
class OthersSection;
class PageHeader;
class TextLabel;
struct AppEntry;
struct Category;

// Page 0: the user's list, whole, of one category, or only its installed programs (the
// categoryKey "@installed"), with the header and its counters, the scan and add buttons, the
// tool row, the program rows and the install bar. Outside the installed view the rows are
// built on demand as they scroll into view; the installed view builds all its rows and adds
// the section of installed packages that are not in the list. Everything is computed afresh
// from AppState at each drawing; only the filter, the hide-installed toggle and the others
// section's expansion belong to the page, and they go with it.
class AppsPage : public QWidget
{
    Q_OBJECT

public:
    // The pseudo category of the installed view.
    static inline const QString kInstalledKey = QStringLiteral("@installed");

    AppsPage(AppState &state, std::optional<QString> categoryKey, QWidget *parent = nullptr);

    void refresh();

    bool isInstalledView() const { return m_installedView; }
    // The visible set of the last drawing, in list order.
    QList<std::shared_ptr<AppEntry>> visibleEntries() const;
    // The row of `entry` while it is built (always in the installed view; outside it, only
    // while it is in view).
    AppRow *rowFor(const AppEntry *entry) const;

    PageHeader *header() const { return m_header; }
    QPushButton *scanButton() const { return m_scan; }
    QString scanText() const;
    bool isScanRingShown() const;
    QPushButton *addByIdButton() const { return m_addById; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *selectNotInstalledButton() const { return m_selectNotInstalled; }
    QCheckBox *hideInstalledToggle() const { return m_hideInstalled; }
    QLineEdit *filterBox() const { return m_filter; }
    // The text shown instead of rows ("אין תוכנות להצגה", "סורק...", ...); empty while rows show.
    QString emptyText() const;
    OnDemandList *list() const { return m_list; }
    OthersSection *othersSection() const { return m_others; }
    InstallBar *installBar() const { return m_bar; }

private:
    QWidget *buildHeaderActions();
    QWidget *buildToolRow();
    void computeVisible(const QString &filter);
    void selectAllClicked();
    void refreshHeader();
    void refreshInstalledRows();

    AppState &m_state;
    const std::optional<QString> m_categoryKey;
    const bool m_installedView;
    bool m_hideInstalledOn = false;

    PageHeader *m_header = nullptr;
    QPushButton *m_scan = nullptr;
    QWidget *m_scanRing = nullptr;
    QWidget *m_scanGlyph = nullptr;
    TextLabel *m_scanLabel = nullptr;
    QPushButton *m_addById = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_selectNotInstalled = nullptr;
    QCheckBox *m_hideInstalled = nullptr;
    QLineEdit *m_filter = nullptr;
    QStackedWidget *m_content = nullptr;
    TextLabel *m_empty = nullptr;
    OnDemandList *m_list = nullptr;
    QScrollArea *m_installedScroll = nullptr;
    QVBoxLayout *m_installedRows = nullptr;
    TextLabel *m_installedEmpty = nullptr;
    QHash<QString, AppRow *> m_rowsByKey;
    OthersSection *m_others = nullptr;
    InstallBar *m_bar = nullptr;

    // Of the current drawing.
    const Category *m_category = nullptr;
    int m_baseCount = 0;
    int m_baseInstalled = 0;
    // Positions in `apps` of the visible set: a streamed install redraws the page on every
    // output line, and 2,000 shared pointers copied each time cost more than the rest.
    QList<qsizetype> m_visible;
};

} // namespace tolvane
