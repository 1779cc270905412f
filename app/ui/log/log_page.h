#pragma once

#include <QWidget>

class QListView;

namespace tolvane {

class AppState;
class LogLinesModel;
class PageHeader;

// The activity log of this run, oldest line at the top, kept scrolled to the newest line
// unless the user has scrolled away; copy it, or show the log file in Explorer. Each line has
// its own direction and starts at that direction's side (Hebrew lines right to left, at the
// right edge) inside a left-to-right list; a long line wraps at the list's width. Lines can be
// selected and copied (Ctrl+C or the list's context menu).
class LogPage : public QWidget
{
    Q_OBJECT

public:
    explicit LogPage(AppState &state, QWidget *parent = nullptr);

    void refresh();
    void copyLog();
    void openLogFolder();
    // The selected lines, oldest first, joined by line feeds, to the clipboard.
    void copySelectedLines();

    QListView *list() const { return m_list; }
    QStringList shownLines() const;
    Qt::LayoutDirection lineDirection(int index) const;
    Qt::Alignment lineAlignment(int index) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &m_state;
    PageHeader *m_header;
    LogLinesModel *m_lines;
    QListView *m_list;
    bool m_followNewest = true; // at the bottom: new lines scroll into view
};

} // namespace tolvane
