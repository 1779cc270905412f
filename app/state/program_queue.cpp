/*
 * Runs a chosen list of programs through winget one at a time, installing or removing each, and
 * keeps AppState's log, display and saved list up to date as it goes. run() resets every chosen
 * entry to waiting and walks them with runEntry, saving and recording progress after each one; a
 * stop request marks the rest as skipped. runEntry turns an exit code into a status and, when the
 * code means failure, asks winget what is really on the machine before it decides. After the loop,
 * a rescan of installed programs fails the installs it does not list, or marks them unchecked when
 * it cannot answer; the summary and restart count then go to the log.
 */
#include "state/program_queue.h"

#include "state/app_state.h"
#include "state/install_texts.h"
#include "state/install_verdict.h"
#include "state/run_outcome.h"
#include "state/run_settings.h"
#include "uninstaller/smart_uninstaller.h"
#include "winget/exit_texts.h"

#include <QCoroTimer>

#include <exception>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr qsizetype kStatusTextLimit = 90; // UTF-16 code units

QString kindText(bool removing)
{
    return removing ? texts::removal : texts::installation;
}

QString statusLine(const QString &line)
{
    // Longer output lines are cut to 90 units and end with an ellipsis in the status text.
    return line.size() > kStatusTextLimit ? line.left(kStatusTextLimit) + u'…' : line;
}

} // namespace

QCoro::Task<> ProgramQueue::installSelected()
{
    QList<std::shared_ptr<AppEntry>> chosen;
    // Only ticked entries are taken, in list order.
    for (const auto &entry : std::as_const(m_state.apps)) {
        if (entry->selected)
            chosen.append(entry);
    }
    co_await run(std::move(chosen), QueueMode::install);
}

void ProgramQueue::requestStop()
{
    // This only sets a flag: the program running now finishes, and run() skips every later one.
    stopRequested = true;
    m_state.log(texts::stopRequested);
    m_state.announce();
}

QString ProgramQueue::summary() const
{
    const auto count = [this](InstallStatus status) {
        return std::count_if(entries.cbegin(), entries.cend(),
                             [status](const auto &entry) { return entry->status == status; });
    };
    QString line = texts::queueEnded.arg(kindText(removing()))
                       .arg(count(InstallStatus::done))
                       .arg(count(InstallStatus::failed));
    // The unchecked and restart parts are added only when their counts are above zero.
    if (const auto unchecked = count(InstallStatus::unchecked); unchecked > 0)
        line += texts::queueEndedUnchecked.arg(unchecked);
    if (const int restarts = restartCount(); restarts > 0)
        line += texts::queueEndedRestart.arg(restarts);
    return texts::queueEndedFrame.arg(line);
}

int ProgramQueue::restartCount() const
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const auto &entry) {
        // An entry counts when it was not skipped and its exit code passes isRestartCode.
        return entry->status != InstallStatus::skipped && entry->exitCode
               && isRestartCode(*entry->exitCode);
    }));
}

std::optional<QString> ProgramQueue::startRefusal() const
{
    if (!m_state.listHolder)
        return std::nullopt;
    return texts::queueHeldElsewhere.arg(*m_state.listHolder);
}

QCoro::Task<> ProgramQueue::run(QList<std::shared_ptr<AppEntry>> chosen, QueueMode chosenMode)
{
    // A second start while running, a missing winget or an empty choice does nothing; a list held
    // elsewhere is refused with a log line.
    if (running || !m_state.wingetFound || chosen.isEmpty())
        co_return;
    if (const std::optional<QString> refusal = startRefusal()) {
        m_state.log(*refusal);
        co_return;
    }
    mode = chosenMode;
    entries = chosen;
    running = true;
    stopRequested = false;
    total = int(chosen.size());
    index = 0;
    const QDateTime started = QDateTime::currentDateTime();
    // The versions from before the run, in the same order as `chosen`, are handed to recordRun
    // with them.
    QList<std::optional<QString>> versionsBefore;
    for (const auto &entry : std::as_const(chosen)) {
        versionsBefore.append(entry->installedVersion);
        entry->status = InstallStatus::waiting;
        entry->exitCode.reset();
        entry->progress.reset();
        entry->statusText = texts::statusWaiting;
    }
    m_state.log(texts::queueStarted.arg(kindText(removing())).arg(chosen.size()));
    m_state.announce();
    // From here on a process that is killed leaves a record that says the run was cut short,
    // with every program that had finished by then, whose ticks are saved with it.
    const auto keepProgress = [&] {
        m_state.recordRun(chosen, removing(), versionsBefore, started, true);
    };
    keepProgress();

    // `chosen` keeps every entry alive, also one removed from the list meanwhile.
    for (const auto &entry : std::as_const(chosen)) {
        // Checked before each program, so a stop takes effect between programs and the remaining
        // entries end as skipped instead of waiting.
        if (stopRequested) {
            entry->status = InstallStatus::skipped;
            entry->statusText = texts::statusSkipped;
            m_state.announce();
            continue;
        }
        co_await runEntry(entry);
        ++index;
        m_state.announce();
        // Saved after every program, so ticks cleared by a success survive if the process ends
        // during the run.
        co_await m_state.save();
        keepProgress();
    }

    // The queue counts as finished before the rescan, which is awaited afterwards.
    running = false;
    m_state.announce();
    // The rescan is the check of every install that reported success; when it cannot answer,
    // those installs are not checked (never a new failure, never a success either).
    const std::optional<InstalledInfo> scan = co_await m_state.installed.refresh();
    // The rescan is used only for installs; removals keep the status runEntry gave them.
    if (!removing()) {
        if (!scan) {
            if (markUnchecked())
                m_state.announce();
        } else if (failUnconfirmedInstalls(*scan)) {
            m_state.announce();
            co_await m_state.save();
        }
    }
    m_state.log(summary());
    if (const int restarts = restartCount(); restarts > 0)
        m_state.log(texts::restartNeeded.arg(kindText(removing())).arg(restarts));
    // The same record call runs once more with false as its last argument, now that every status
    // is final.
    m_state.recordRun(chosen, removing(), versionsBefore, started, false);
}

bool ProgramQueue::failUnconfirmedInstalls(const InstalledInfo &scan)
{
    bool changed = false;
    for (const auto &entry : std::as_const(entries)) {
        // Only successes are questioned; an entry that the scan lists by id stays done.
        if (entry->status != InstallStatus::done || scan.has(entry->id))
            continue;
        entry->status = InstallStatus::failed;
        entry->statusText = texts::statusNotOnComputer;
        entry->installed = false;
        entry->installedVersion.reset();
        entry->selected = true; // for the next run, as every failed program
        m_state.log(texts::notOnComputer.arg(entry->name, entry->id));
        changed = true;
    }
    return changed;
}

bool ProgramQueue::markUnchecked()
{
    bool changed = false;
    for (const auto &entry : std::as_const(entries)) {
        // An install confirmed by its own list check after a failure code was checked.
        if (entry->status != InstallStatus::done || !entry->exitCode
            || !isSuccessCode(*entry->exitCode, false))
            continue;
        // Only successes by exit code are downgraded, because the scan could not confirm them.
        entry->status = InstallStatus::unchecked;
        entry->statusText = texts::statusNotChecked;
        m_state.log(texts::notChecked.arg(entry->name, entry->id));
        changed = true;
    }
    return changed;
}

QCoro::Task<> ProgramQueue::runEntry(std::shared_ptr<AppEntry> entry)
{
    const bool removal = removing();
    // The installed state from before the run is compared with the listing afterwards to tell
    // whether an install or update really took place.
    const InstalledBefore before{entry->installed, entry->installedVersion};
    entry->status = InstallStatus::installing;
    entry->statusText = removal ? texts::statusRemoving : texts::statusInstalling;
    m_state.announce();
    m_state.log(texts::entryStarted.arg(removal ? texts::removing : texts::installing, entry->name,
                                        entry->id, entry->source));

    // The handlers capture a raw pointer; `entry` is held by this coroutine until it ends.
    AppEntry *const target = entry.get();
    LineHandler onLine = [this, target](const QString &line) {
        m_state.log(texts::outputIndent + line);
        target->statusText = statusLine(line);
        m_state.announceProgress(target);
    };
    ProgressHandler onProgress = [this, target](double fraction) {
        target->progress = fraction;
        m_state.announceProgress(target);
    };

    const RunSettings settings
        = runSettings(*entry, removal, m_state.confirmations, trustUnconfirmedSettings,
                      [this](const QString &line) { m_state.log(line); });
    Winget &winget = m_state.winget;
    // Starts as kExitStartFailed, so a throw before any code arrives is reported as a failed
    // start.
    qint64 code = kExitStartFailed;
    try {
        if (removal) {
            SmartUninstaller uninstaller(winget);
            code = co_await uninstaller.uninstall(settings.uninstallCommand, entry->id, entry->name,
                                                  onLine, onProgress);
        } else {
            code = co_await winget.install(entry->id, entry->source, settings.installArgs, onLine,
                                           onProgress, settings.override);
            // The installation in progress may be one of ours that was killed, whose installer
            // the Windows Installer service is still winding up.
            if (isInstallInProgressCode(code) && !stopRequested) {
                // There is one retry at most, after the wait set in winget's timings, and none
                // when a stop is pending.
                m_state.log(texts::installInProgressRetry);
                co_await QCoro::sleepFor(winget.timings().installInProgressWait);
                code = co_await winget.install(entry->id, entry->source, settings.installArgs, onLine,
                                               onProgress, settings.override);
            }
        }
    } catch (const std::exception &error) {
        m_state.log(texts::runFailed + QString::fromUtf8(error.what()));
        code = kExitStartFailed;
    }

    const std::chrono::milliseconds limit = winget.timings().streamedRunLimit;
    const QString described
        = removal ? describeUninstallCode(code, limit) : describeExitCode(code, limit);
    // Progress is set to full whatever the outcome; the status follows isSuccessCode first and may
    // be overturned by the check below.
    entry->exitCode = code;
    entry->progress = 1.0;
    const bool succeeded = isSuccessCode(code, removal);
    entry->status = succeeded ? InstallStatus::done : InstallStatus::failed;
    entry->statusText = described;

    if (!succeeded) {
        // The exit code is not the last word: ask winget what is on the machine now. A removal
        // counts as confirmed only when winget really answered that the package is absent; an
        // install check that cannot answer says "not installed", which is the safe side, and an
        // update attempt counts only when the listed version changed (installTookPlace).
        entry->statusText = removal ? texts::statusVerifyingRemoval : texts::statusVerifyingInstall;
        m_state.announce();
        bool confirmed = false;
        if (removal) {
            confirmed = co_await winget.presence(entry->id) == Presence::Absent;
        } else {
            const Listing now = co_await winget.listing(entry->id);
            confirmed = installTookPlace(before, now);
            // Logged when an install ran on a program already listed at the same version, as the
            // listing shows no change.
            if (now.presence == Presence::Installed && before.installed.value_or(false)
                && now.version && now.version == before.version)
                m_state.log(texts::versionUnchanged.arg(*now.version));
        }
        if (confirmed) {
            entry->status = InstallStatus::done;
            // A verified removal shows the raw code after its prefix, and a verified install shows
            // the described text after its own prefix.
            entry->statusText = removal ? texts::statusVerifiedRemoved + QString::number(code)
                                        : texts::statusVerifiedInstalled + described;
        } else {
            entry->statusText = described;
        }
    }

    // Every done entry, by code or by check, updates its installed state and loses its tick;
    // failed entries keep theirs for the next run.
    if (entry->status == InstallStatus::done) {
        entry->installed = !removal;
        if (removal)
            entry->installedVersion.reset();
        entry->selected = false;
    }
    m_state.log(texts::entryResult + entry->statusText);
}

} // namespace tolvane
