#pragma once

#include <QObject>

#include <functional>

namespace tolvane {

class AppState;

// How a screen follows AppState: its refresh runs once after any number of announcements in
// one turn of the event loop (a streamed install announces on every output line), and never
// after the screen is gone (the observer is a child of the screen). With `alsoLog`, lines
// that log() writes without an announcement count as announcements too.
class StateObserver : public QObject
{
    Q_OBJECT

public:
    StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                  bool alsoLog = false);

    // Asks for a refresh in the next turn (coalesced with any other request).
    void schedule();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace tolvane
