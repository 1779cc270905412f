#pragma once

#include <QWidget>

class QTextEdit;
class QPushButton;

namespace tolvane {

class AppState;
class PageHeader2;

// The activity log of this run, oldest line at the top, kept scrolled to the newest line
// unless the user has scrolled away; copy it, or show the log file in Explorer. Each line has
// its own direction and starts at that direction's side (Hebrew lines right to left, at the
// right edge) inside a left-to-right list. Refreshing adds
// and drops only the lines that changed: the log grows at its end and loses 500 lines at its
// start when it reaches 3000.
class LogPage : public QWidget
{
    Q_OBJECT

public:
    explicit LogPage(AppState &state, QWidget *parent = nullptr);

    void refresh();
    void copyLog();
    void openLogFolder();

    QTextEdit *list() const { return m_list; }
    QStringList shownLines() const;
    Qt::LayoutDirection lineDirection(int index) const;
    Qt::Alignment lineAlignment(int index) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void appendLine(const QString &line);

    AppState &m_state;
    PageHeader2 *m_header;
    QTextEdit *m_list;
    qsizetype m_shown = 0;       // lines in the list
    qsizetype m_loggedSince = 0; // lines logged since the last refresh
};

} // namespace tolvane
