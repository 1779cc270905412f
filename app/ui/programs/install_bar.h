#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace tolvane {

class AppState;
class TextLabel;

// The strip at the foot of the programs page. Without a queue: how many programs are ticked,
// "הסר נבחרות (k)" for the ticked installed ones and "התקן נבחרות (n)", each opening its
// confirmation; while this process may start no queue (ProgramQueue::startRefusal) both are
// disabled and their tip says why. While a queue runs: its progress, "מתקין k מתוך n..." and the
// stop button, which is enabled only while no stop has been requested (AppState's stopRequested,
// which the queue page's stop button reads too).
class InstallBar : public QWidget
{
    Q_OBJECT

public:
    explicit InstallBar(AppState &state, QWidget *parent = nullptr);

    // Draws the bar for `selectedCount` ticked programs and the queue state of now.
    void refresh(int selectedCount);

    bool isRunningForm() const;
    QProgressBar *progressBar() const { return m_progress; }
    TextLabel *progressText() const { return m_progressText; }
    QPushButton *stopButton() const { return m_stop; }
    TextLabel *selectionText() const { return m_selection; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *installButton() const { return m_install; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppState &m_state;
    QWidget *m_running;
    QWidget *m_idle;
    QProgressBar *m_progress;
    TextLabel *m_progressText;
    QPushButton *m_stop;
    TextLabel *m_selection;
    QPushButton *m_remove;
    QPushButton *m_install;
};

} // namespace tolvane
