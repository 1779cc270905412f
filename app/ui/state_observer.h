#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace tolvane {

class AppState;

// How a screen follows AppState: its refresh runs once after any number of announcements in
// one turn of the event loop, and never after the screen is gone (the observer is a child of
// the screen). While a queue runs, a streamed install announces on every output line, up to a
// thousand times a second: then a screen refreshes at most once a frame (16 ms), the first
// announcement after a quiet frame still in the next turn. With `alsoLog`, lines that log()
// writes without an announcement count as announcements too.
class StateObserver : public QObject
{
    Q_OBJECT

public:
    StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                  bool alsoLog = false);

    // Asks for a refresh in the next turn (coalesced with any other request).
    void schedule();

    // The least time between two refreshes while a queue runs (a frame unless set), for a
    // screen whose refresh costs more than a frame's share and need not keep pace with it.
    void setIntervalWhileQueueRuns(int ms) { m_queueInterval = ms; }

private:
    void run();

    AppState &m_state;
    std::function<void()> m_refresh;
    QElapsedTimer m_sinceRefresh;
    bool m_pending = false;
    qint64 m_queueInterval = 16;
};

} // namespace tolvane
