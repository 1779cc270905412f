// AppState: the queue that installs or removes a batch of programs one after another.
#include "state/app_state.h"

#include "state/install_texts.h"
#include "state/run_outcome.h"
#include "uninstaller/smart_uninstaller.h"
#include "winget/exit_texts.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Longest status text shown for a line of output, counted in UTF-16 code units.
constexpr qsizetype kStatusTextLimit = 90; // UTF-16 code units

QString kindText(bool removing)
{
    return removing ? texts::removal : texts::installation;
}

QString statusLine(const QString &line)
{
    // A 120-unit line becomes its first 90 units plus the ellipsis, 91 in all; a line of 90 or
    // fewer is returned unchanged.
    return line.size() > kStatusTextLimit ? line.left(kStatusTextLimit) + u'…' : line;
}

} // namespace

// Takes the ticked entries of apps in list order and runs them as an install queue; with none
// ticked, runQueue returns without doing anything.
QCoro::Task<> AppState::installSelected()
{
    QList<std::shared_ptr<AppEntry>> chosen;
    for (const auto &entry : std::as_const(apps)) {
        if (entry->selected)
            chosen.append(entry);
    }
    co_await runQueue(std::move(chosen), u"install"_s);
}

void AppState::requestStop()
{
    // Only raises the flag: runQueue reads it before each entry, so the program now running
    // finishes and every later one is marked skipped.
    stopRequested = true;
    log(texts::stopRequested);
    announce();
}

QString AppState::queueSummary() const
{
    const bool removing = queueMode == u"uninstall";
    // Counts only done and failed entries; skipped and unfinished ones appear in neither number.
    const auto count = [this](InstallStatus status) {
        return std::count_if(queue.cbegin(), queue.cend(),
                             [status](const auto &entry) { return entry->status == status; });
    };
    const int restarts = queueRestartCount();
    // The restart text takes a fourth argument, filled only after the three shared ones: with 3
    // done, 1 failed and 2 restarts the line gets 3, 1, then 2.
    const QString summary = (restarts > 0 ? texts::queueEndedWithRestart : texts::queueEnded)
                                .arg(kindText(removing))
                                .arg(count(InstallStatus::done))
                                .arg(count(InstallStatus::failed));
    return restarts > 0 ? summary.arg(restarts) : summary;
}

int AppState::queueRestartCount() const
{
    return int(std::count_if(queue.cbegin(), queue.cend(), [](const auto &entry) {
        // Skipped entries never ran, and an entry without an exit code has nothing to test.
        return entry->status != InstallStatus::skipped && entry->exitCode
               && isRestartCode(*entry->exitCode);
    }));
}

QCoro::Task<> AppState::runQueue(QList<std::shared_ptr<AppEntry>> entries, QString mode)
{
    // A call while a queue runs leaves the running queue's fields untouched.
    if (queueRunning || !wingetFound || entries.isEmpty())
        co_return;
    const bool removing = mode == u"uninstall";
    queueMode = mode;
    queue = entries;
    queueRunning = true;
    stopRequested = false;
    queueTotal = int(entries.size());
    queueIndex = 0;
    const QDateTime started = QDateTime::currentDateTime();
    // Kept in the same order as entries and taken before any program runs, so recordRun can set
    // each program's earlier version beside its result.
    QList<std::optional<QString>> versionsBefore;
    for (const auto &entry : std::as_const(entries)) {
        versionsBefore.append(entry->installedVersion);
        // Clears what a previous run left on the entry, so the summary and the restart count see
        // only this run.
        entry->status = InstallStatus::waiting;
        entry->exitCode.reset();
        entry->progress.reset();
        entry->statusText = texts::statusWaiting;
    }
    log(texts::queueStarted.arg(kindText(removing)).arg(entries.size()));
    announce();

    // `entries` keeps every entry alive, also one removed from the list meanwhile.
    for (const auto &entry : std::as_const(entries)) {
        if (stopRequested) {
            entry->status = InstallStatus::skipped;
            entry->statusText = texts::statusSkipped;
            announce();
            continue;
        }
        co_await runQueueEntry(entry, removing);
        // Counts finished programs only; skipped ones leave it unchanged.
        ++queueIndex;
        announce();
    }

    log(queueSummary());
    if (const int restarts = queueRestartCount(); restarts > 0)
        log(texts::restartNeeded.arg(kindText(removing)).arg(restarts));
    queueRunning = false;
    announce();
    // The list is saved before the rescan, and the record still gets the versions read before the
    // run.
    co_await save();
    co_await refreshInstalled();
    recordRun(entries, removing, versionsBefore, started);
}

QCoro::Task<> AppState::runQueueEntry(std::shared_ptr<AppEntry> entry, bool removing)
{
    entry->status = InstallStatus::installing;
    entry->statusText = removing ? texts::statusRemoving : texts::statusInstalling;
    announce();
    log(texts::entryStarted.arg(removing ? texts::removing : texts::installing, entry->name,
                                entry->id, entry->source));

    // The handlers keep a raw pointer; runQueue's entries list keeps the entry alive for as long
    // as this call runs.
    AppEntry *const target = entry.get();
    LineHandler onLine = [this, target](const QString &line) {
        log(texts::outputIndent + line);
        target->statusText = statusLine(line);
        announce();
    };
    ProgressHandler onProgress = [this, target](double fraction) {
        target->progress = fraction;
        announce();
    };

    // When the install or removal throws, this code stands, and the entry goes through the same
    // check as any other failure.
    qint64 code = kExitStartFailed;
    try {
        if (removing) {
            SmartUninstaller uninstaller(winget);
            code = co_await uninstaller.uninstall(entry->uninstallCommand, entry->id, entry->name,
                                                  onLine, onProgress);
        } else {
            code = co_await winget.install(entry->id, entry->source, entry->installArgs, onLine,
                                           onProgress, entry->effectiveOverride());
        }
    } catch (const std::exception &error) {
        log(texts::runFailed + QString::fromUtf8(error.what()));
        code = kExitStartFailed;
    }

    const QString described = removing ? describeUninstallCode(code) : describeExitCode(code);
    entry->exitCode = code;
    // Progress ends full whatever the outcome.
    entry->progress = 1.0;
    // For an install the already-installed codes count as success too; for a removal they do not.
    const bool succeeded = isSuccessCode(code, removing);
    entry->status = succeeded ? InstallStatus::done : InstallStatus::failed;
    entry->statusText = described;

    if (!succeeded) {
        // The exit code is not the last word: ask winget what is on the machine now. A removal
        // counts as confirmed only when winget really answered that the package is absent; an
        // install check that cannot answer says "not installed", which is the safe side.
        entry->statusText
            = removing ? texts::statusVerifyingRemoval : texts::statusVerifyingInstall;
        announce();
        bool confirmed = false;
        if (removing)
            confirmed = co_await winget.presence(entry->id) == Presence::Absent;
        else
            confirmed = co_await winget.isInstalled(entry->id);
        // A confirmed result turns a failing code into done, and the text keeps the code for the
        // reader.
        if (confirmed) {
            entry->status = InstallStatus::done;
            entry->statusText = removing ? texts::statusVerifiedRemoved + QString::number(code)
                                         : texts::statusVerifiedInstalled + described;
        } else {
            entry->statusText = described;
        }
    }

    // Reached after a success code or a confirmed check; unticking keeps installSelected from
    // picking the program again, while a failed one stays ticked.
    if (entry->status == InstallStatus::done) {
        entry->installed = !removing;
        if (removing)
            entry->installedVersion.reset();
        entry->selected = false;
    }
    log(texts::entryResult + entry->statusText);
}

} // namespace tolvane
