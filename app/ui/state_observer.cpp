#include "ui/state_observer.h"

#include "state/app_state.h"

#include <QTimer>

namespace tolvane {

StateObserver::StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                             bool alsoLog)
    : QObject(screen)
    , m_state(state)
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
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : m_queueInterval;
    if (m_state.queue.running && since < m_queueInterval) {
        QTimer::singleShot(int(m_queueInterval - since), this, &StateObserver::run);
        return;
    }
    QMetaObject::invokeMethod(this, &StateObserver::run, Qt::QueuedConnection);
}

void StateObserver::run()
{
    m_pending = false;
    m_sinceRefresh.start();
    m_refresh();
}

} // namespace tolvane
