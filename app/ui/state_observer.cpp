/*
 * Coalesces AppState announcements into at most one pending run. schedule and progressed both end
 * in request, which sets m_pending and then either queues run for the next event-loop turn or,
 * while a queue runs and the last refresh was too recent, starts the single-shot timer. run calls
 * either the whole refresh or the progress refresh once for each collected entry.
 */
#include "ui/state_observer.h"

#include "state/app_state.h"

namespace tolvane {

StateObserver::StateObserver(AppState &state, QObject *screen, std::function<void()> refresh,
                             bool alsoLog)
    : QObject(screen)
    , m_state(state)
    , m_refresh(std::move(refresh))
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &StateObserver::run);
    connect(&state, &AppState::changed, this, &StateObserver::schedule);
    connect(&state, &AppState::progressed, this, &StateObserver::progressed);
    if (alsoLog)
        connect(&state, &AppState::logged, this, &StateObserver::schedule);
}

void StateObserver::schedule()
{
    // A whole refresh replaces any collected entries, and progressed stops collecting until run
    // clears the flag.
    m_wholeDue = true;
    m_progressed.clear();
    request();
}

void StateObserver::ignoreProgress()
{
    disconnect(&m_state, &AppState::progressed, this, &StateObserver::progressed);
}

void StateObserver::progressed(const AppEntry *entry)
{
    // Without a progress refresh, a report counts as a whole announcement.
    if (!m_refreshProgress) {
        schedule();
        return;
    }
    if (!m_wholeDue && !m_progressed.contains(entry))
        m_progressed.append(entry);
    request();
}

void StateObserver::request()
{
    if (m_pending)
        return;
    m_pending = true;
    // Before the first refresh, a full interval counts as passed, so the first request is never
    // delayed.
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : m_queueInterval;
    if (m_state.queue.running && since < m_queueInterval) {
        // For example, 10 ms after a refresh with the 33 ms default, the timer waits 23 ms.
        m_wait.start(int(m_queueInterval - since));
        return;
    }
    QMetaObject::invokeMethod(this, &StateObserver::run, Qt::QueuedConnection);
}

void StateObserver::run()
{
    m_pending = false;
    m_sinceRefresh.start();
    if (m_wholeDue) {
        m_wholeDue = false;
        m_refresh();
        return;
    }
    // The list is swapped out before the calls, so a report arriving during them starts a new
    // list.
    const QList<const AppEntry *> progressed = std::exchange(m_progressed, {});
    for (const AppEntry *entry : progressed)
        m_refreshProgress(entry);
}

} // namespace tolvane
