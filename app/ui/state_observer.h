#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tolvane {

class AppState;
struct AppEntry;

// How a screen follows AppState: its refresh runs once after any number of announcements in
// one turn of the event loop, and never after the screen is gone (the observer is a child of
// the screen). With `alsoLog`, lines that log() writes without an announcement count as
// announcements too.
//
// While a queue runs, a streamed install reports on every output line, up to a thousand times
// a second: then a screen refreshes at most 30 times a second (every 33 ms), the first
// announcement after a quiet interval still in the next turn. A faster pace costs more of the
// process's time, and a status text or a percentage read by a person gains nothing from it.
//
// A running program's output line or progress report (AppState::progressed) refreshes the
// whole screen too, unless the screen says how it shows one program's progress
// (setProgressRefresh): then only that runs, once for each program reported since the last
// run, and a whole refresh due in the same run takes their place. A screen that shows no
// program's progress ignores the reports (ignoreProgress).
class StateObserver : public QObject
{
    Q_OBJECT

public:
    using ProgressRefresh = std::function<void(const AppEntry *entry)>;

    StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                  bool alsoLog = false);

    // Asks for a refresh in the next turn (coalesced with any other request).
    void schedule();

    // The least time between two refreshes while a queue runs (33 ms unless set), for a
    // screen whose refresh costs more and need not keep that pace.
    void setIntervalWhileQueueRuns(int ms) { m_queueInterval = ms; }

    // How the screen redraws what it shows of one program's statusText and progress. The entry
    // is only compared: it is the program that was reported, alive then, and may have left the
    // list since (a whole refresh follows).
    void setProgressRefresh(ProgressRefresh refreshProgress)
    {
        m_refreshProgress = std::move(refreshProgress);
    }
    // For a screen that shows no program's statusText or progress.
    void ignoreProgress();

private:
    void progressed(const AppEntry *entry);
    void request();
    void run();

    AppState &m_state;
    std::function<void()> m_refresh;
    ProgressRefresh m_refreshProgress;
    QElapsedTimer m_sinceRefresh;
    QTimer m_wait; // till the interval since the last refresh has passed
    bool m_pending = false;
    bool m_wholeDue = false;
    QList<const AppEntry *> m_progressed;
    qint64 m_queueInterval = 33;
};

} // namespace tolvane
