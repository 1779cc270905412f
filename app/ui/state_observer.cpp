#include "ui/state_observer.h"

#include "state/app_state.h"

namespace tolvane {

StateObserver::StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                             bool alsoLog)
    : QObject(screen)
    , m_refresh(std::move(refresh))
{
    connect(&state, &AppState::changed, this, &StateObserver::schedule);
    if (alsoLog)
        connect(&state, &AppState::logged, this, &StateObserver::schedule);
}

void StateObserver::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            m_refresh();
        },
        Qt::QueuedConnection);
}

} // namespace tolvane
