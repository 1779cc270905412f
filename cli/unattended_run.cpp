/*
 * Gives the unattended commands one shared AppState run and its handling of interrupts. The
 * AppState is built with the time limits from TOLVANE_TIMINGS. Log lines go to standard output,
 * with the progress line redrawn under them, when the command runs a queue, and to standard error
 * otherwise. Signal handlers only touch two lock-free atomics; a 50 ms timer on the event-loop
 * thread reads them in pollInterrupts and either asks the queue to stop or calls endAtOnce.
 * Commands call start, optionally runQueue, then finish, and take their exit code from exitCode or
 * reportQueue.
 */
#include "unattended_run.h"

#include "cli_command.h"
#include "platform/process_runner.h"
#include "winget/winget.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tolvane::cli {

namespace {

// Written by the signal handler, read by a timer on the UI thread: the handler may do nothing
// but touch a lock-free atomic.
std::atomic<int> interruptCount{0};
// The build fails on a platform where this atomic would need a lock, which a signal handler must
// not take.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> terminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The handler counts signals rather than setting a flag, so pollInterrupts can tell a first Ctrl+C
// from a second one even when both arrive between two polls.
extern "C" void countInterrupt(int)
{
    // Some C runtimes (Windows') reset the handler before calling it.
    std::signal(SIGINT, countInterrupt);
    interruptCount.fetch_add(1);
}

// Re-registers itself for the signal it received, for the same reason as countInterrupt.
extern "C" void requestTermination(int signal)
{
    std::signal(signal, requestTermination);
    terminationRequested = true;
}

// The signals that end a run at once, as a second Ctrl+C: a kill's default, and the terminal
// going away.
constexpr int kTerminationSignals[] = {
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

#ifdef Q_OS_WIN
// The console closed, the user logging off, the computer shutting down: as SIGTERM. Windows
// ends the process once this returns (after a close at the latest in about 5 s), so it waits
// here while the UI thread saves, ends the children and exits the process itself. Ctrl+C and
// Ctrl+Break are left to the C runtime's SIGINT.
BOOL WINAPI consoleGoingAway(DWORD event)
{
    // Returning FALSE passes Ctrl+C and Ctrl+Break on to the next handler, which is the C
    // runtime's SIGINT.
    if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
        return FALSE;
    // The next pollInterrupts tick sees this flag, at most about 50 ms later.
    terminationRequested = true;
    Sleep(4500);
    return TRUE;
}
#endif

} // namespace

// Starts from the defaults of Timings. Each comma-separated item has the form "name=milliseconds",
// and names are case-sensitive. For "drain = 100,,searchLimit=x,foo=5", drain becomes 100, the
// empty item is skipped silently, and the other two items are reported and ignored. A later item
// for the same name wins.
Timings timingsFromEnvironment()
{
    Timings timings;
    const QString setting = qEnvironmentVariable("TOLVANE_TIMINGS");
    const std::pair<QString, std::chrono::milliseconds *> fields[] = {
        {u"streamedRunLimit"_s, &timings.streamedRunLimit},
        {u"drain"_s, &timings.drain},
        {u"locateProbeLimit"_s, &timings.locateProbeLimit},
        {u"elevationProbeLimit"_s, &timings.elevationProbeLimit},
        {u"installedCheckLimit"_s, &timings.installedCheckLimit},
        {u"installedScanLimit"_s, &timings.installedScanLimit},
        {u"searchLimit"_s, &timings.searchLimit},
        {u"scriptLimit"_s, &timings.scriptLimit},
        {u"gonePollInterval"_s, &timings.gonePollInterval},
        {u"goneWaitCustom"_s, &timings.goneWaitCustom},
        {u"goneWaitRegistry"_s, &timings.goneWaitRegistry},
        {u"goneWaitWinget"_s, &timings.goneWaitWinget},
        {u"systemCheckLimit"_s, &timings.systemCheckLimit},
        {u"treeCheckLimit"_s, &timings.treeCheckLimit},
        {u"installInProgressWait"_s, &timings.installInProgressWait},
    };
    const QStringList items = setting.split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QString name = item.section(u'=', 0, 0).trimmed();
        bool ok = false;
        const qint64 value = item.section(u'=', 1).trimmed().toLongLong(&ok);
        const auto field = std::find_if(std::begin(fields), std::end(fields),
                                        [&](const auto &f) { return f.first == name; });
        // An item without '=' has an empty value, so toLongLong fails and the item is ignored.
        // Negative values are rejected, but 0 is accepted.
        if (!ok || value < 0 || field == std::end(fields)) {
            printErr(u"tolvanectl: ignoring TOLVANE_TIMINGS item "_s + item);
            continue;
        }
        *field->second = std::chrono::milliseconds(value);
    }
    return timings;
}

// In a queue command, the progress line is cleared before each log line and drawn again after it,
// so the log stays intact above the line.
UnattendedRun::UnattendedRun(bool runsQueue)
    : m_state(std::make_unique<AppState>(timingsFromEnvironment()))
    , m_runsQueue(runsQueue)
{
    connect(m_state.get(), &AppState::logged, this, [this](const QString &line) {
        if (!m_runsQueue) {
            printErr(line);
            return;
        }
        m_progressLine.clear();
        printOut(line);
        showProgress();
    });
    sayWhenTheLogFails(*m_state);
    if (runsQueue) {
        connect(m_state.get(), &AppState::changed, this, &UnattendedRun::showProgress);
        connect(m_state.get(), &AppState::progressed, this, &UnattendedRun::showProgress);
    }
    // Resets the counts so that signals left from an earlier run in this process do not count.
    interruptCount = 0;
    terminationRequested = false;
    std::signal(SIGINT, countInterrupt);
    for (const int signal : kTerminationSignals)
        std::signal(signal, requestTermination);
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(consoleGoingAway, TRUE);
#endif
    connect(&m_interruptPoll, &QTimer::timeout, this, &UnattendedRun::pollInterrupts);
    m_interruptPoll.start(50ms);
}

// Restores the default actions, so a signal that arrives after the run ends the process in the
// usual way.
UnattendedRun::~UnattendedRun()
{
    std::signal(SIGINT, SIG_DFL);
    for (const int signal : kTerminationSignals)
        std::signal(signal, SIG_DFL);
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(consoleGoingAway, FALSE);
#endif
}

// stopWhenListHeld is set before init. The commands still await finish after a false result.
QCoro::Task<bool> UnattendedRun::start()
{
    m_state->stopWhenListHeld = true;
    co_await m_state->init();
    if (m_state->listHolder) {
        printListHeld(*m_state);
        co_return false;
    }
    if (!m_state->wingetFound) {
        printErr(u"tolvanectl: winget was not found on this computer"_s);
        co_return false;
    }
    co_return true;
}

// Any Ctrl+C seen so far keeps the queue from starting, and m_queueStarted stays false;
// stoppedBeforeQueue then holds, and reportQueue returns 1. The flag is set before the await, so a
// Ctrl+C during the run takes the stop-after-current path.
QCoro::Task<> UnattendedRun::runQueue(QList<std::shared_ptr<AppEntry>> entries, QueueMode mode)
{
    if (m_interruptsSeen > 0) {
        printErr(u"tolvanectl: interrupted before the queue started"_s);
        co_return;
    }
    m_queueStarted = true;
    co_await m_state->queue.run(std::move(entries), mode);
}

QCoro::Task<> UnattendedRun::finish()
{
    co_await m_state->installed.backgroundWorkDone();
}

// ids that differ only in case pick the same entry once. Every entry matching an id is taken.
// unknown must not be null.
QList<std::shared_ptr<AppEntry>> UnattendedRun::entriesWithIds(const QStringList &ids,
                                                               QStringList *unknown)
{
    QList<std::shared_ptr<AppEntry>> chosen;
    for (const QString &id : ids) {
        bool found = false;
        for (const auto &entry : std::as_const(m_state->apps)) {
            if (entry->id.compare(id, Qt::CaseInsensitive) != 0)
                continue;
            found = true;
            if (!chosen.contains(entry))
                chosen.append(entry);
        }
        if (!found)
            unknown->append(id);
    }
    return chosen;
}

int UnattendedRun::exitCode(int code) const
{
    return withFailedWrites(*m_state, code);
}

// An empty queue counts as all done and gives 0. The summary is printed only when the queue was
// not stopped before it started.
int UnattendedRun::reportQueue()
{
    if (stoppedBeforeQueue())
        return 1;
    printOut(m_state->queue.summary());
    const bool allDone
        = std::all_of(m_state->queue.entries.cbegin(), m_state->queue.entries.cend(),
                      [](const auto &e) { return e->status == InstallStatus::done; });
    return allDone ? 0 : 1;
}

// An empty text clears the line when no program is current or its progress is unknown. For
// example, index 2, total 5 and progress 0.437 draw "[3/5] 44%".
void UnattendedRun::showProgress()
{
    const ProgramQueue &queue = m_state->queue;
    const bool current = queue.running && queue.index < queue.entries.size();
    const std::optional<double> progress
        = current ? queue.entries[queue.index]->progress : std::nullopt;
    m_progressLine.show(
        progress
            ? u"[%1/%2] %3%"_s.arg(queue.index + 1).arg(queue.total).arg(qRound(*progress * 100))
            : QString());
}

// m_ending keeps endAtOnce from starting twice. A termination request wins over any Ctrl+C count.
void UnattendedRun::pollInterrupts()
{
    if (m_ending)
        return;
    if (terminationRequested.load()) {
        m_ending = true;
        endAtOnce();
        return;
    }
    const int count = interruptCount.load();
    if (count == m_interruptsSeen)
        return;
    // Only a jump from 0 to 1 counts as the first interrupt; a jump from 0 to 2 within one poll
    // ends the run at once.
    const bool first = m_interruptsSeen == 0 && count == 1;
    m_interruptsSeen = count;
    // Once the queue has ended, only its save and rescan are left: nothing to wait for.
    const bool queueAhead = m_runsQueue && (!m_queueStarted || m_state->queue.running);
    if (first && queueAhead) {
        if (m_state->queue.running) {
            printErr(u"tolvanectl: stopping after the current program (Ctrl+C again: at once)"_s);
            m_state->queue.requestStop();
        } else {
            printErr(u"tolvanectl: the queue will not start (Ctrl+C again: at once)"_s);
        }
        return;
    }
    m_ending = true;
    endAtOnce();
}

// The list is saved only when a list file is set. The running children are killed after that save,
// and the unfinished export files are removed before the exit with code 1.
QCoro::Task<> UnattendedRun::endAtOnce()
{
    printErr(u"tolvanectl: stopping at once"_s);
    if (!m_state->listFile.isEmpty())
        co_await m_state->save();
    killRunningProcesses();
    removeUnfinishedExportFiles();
    // The command's coroutine, which holds the state, never resumes: the lock goes now.
    m_state->releaseListLock();
    QCoreApplication::exit(1);
}

} // namespace tolvane::cli
