#include "state/program_queue.h"

#include "state/app_state.h"
#include "state/install_texts.h"
#include "state/run_outcome.h"
#include "state/run_settings.h"
#include "uninstaller/smart_uninstaller.h"
#include "winget/exit_texts.h"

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
    return line.size() > kStatusTextLimit ? line.left(kStatusTextLimit) + u'…' : line;
}

} // namespace

QCoro::Task<> ProgramQueue::installSelected()
{
    QList<std::shared_ptr<AppEntry>> chosen;
    for (const auto &entry : std::as_const(m_state.apps)) {
        if (entry->selected)
            chosen.append(entry);
    }
    co_await run(std::move(chosen), QueueMode::install);
}

void ProgramQueue::requestStop()
{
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
    const int restarts = restartCount();
    const QString line = (restarts > 0 ? texts::queueEndedWithRestart : texts::queueEnded)
                             .arg(kindText(removing()))
                             .arg(count(InstallStatus::done))
                             .arg(count(InstallStatus::failed));
    return restarts > 0 ? line.arg(restarts) : line;
}

int ProgramQueue::restartCount() const
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const auto &entry) {
        return entry->status != InstallStatus::skipped && entry->exitCode
               && isRestartCode(*entry->exitCode);
    }));
}

QCoro::Task<> ProgramQueue::run(QList<std::shared_ptr<AppEntry>> chosen, QueueMode chosenMode)
{
    if (running || !m_state.wingetFound || chosen.isEmpty())
        co_return;
    mode = chosenMode;
    entries = chosen;
    running = true;
    stopRequested = false;
    total = int(chosen.size());
    index = 0;
    const QDateTime started = QDateTime::currentDateTime();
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

    // `chosen` keeps every entry alive, also one removed from the list meanwhile.
    for (const auto &entry : std::as_const(chosen)) {
        if (stopRequested) {
            entry->status = InstallStatus::skipped;
            entry->statusText = texts::statusSkipped;
            m_state.announce();
            continue;
        }
        co_await runEntry(entry);
        ++index;
        m_state.announce();
    }

    running = false;
    m_state.announce();
    co_await m_state.save();
    // The rescan is the check of every install that reported success; one that cannot answer
    // leaves the results as they are (not checked is the safe side, never a new failure).
    const std::optional<InstalledInfo> scan = co_await m_state.installed.refresh();
    if (scan && !removing() && failUnconfirmedInstalls(*scan)) {
        m_state.announce();
        co_await m_state.save();
    }
    m_state.log(summary());
    if (const int restarts = restartCount(); restarts > 0)
        m_state.log(texts::restartNeeded.arg(kindText(removing())).arg(restarts));
    m_state.recordRun(chosen, removing(), versionsBefore, started);
}

bool ProgramQueue::failUnconfirmedInstalls(const InstalledInfo &scan)
{
    bool changed = false;
    for (const auto &entry : std::as_const(entries)) {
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

QCoro::Task<> ProgramQueue::runEntry(std::shared_ptr<AppEntry> entry)
{
    const bool removal = removing();
    entry->status = InstallStatus::installing;
    entry->statusText = removal ? texts::statusRemoving : texts::statusInstalling;
    m_state.announce();
    m_state.log(texts::entryStarted.arg(removal ? texts::removing : texts::installing, entry->name,
                                        entry->id, entry->source));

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
    qint64 code = kExitStartFailed;
    try {
        if (removal) {
            SmartUninstaller uninstaller(winget);
            code = co_await uninstaller.uninstall(settings.uninstallCommand, entry->id, entry->name,
                                                  onLine, onProgress);
        } else {
            code = co_await winget.install(entry->id, entry->source, settings.installArgs, onLine,
                                           onProgress, settings.override);
        }
    } catch (const std::exception &error) {
        m_state.log(texts::runFailed + QString::fromUtf8(error.what()));
        code = kExitStartFailed;
    }

    const QString described = removal ? describeUninstallCode(code) : describeExitCode(code);
    entry->exitCode = code;
    entry->progress = 1.0;
    const bool succeeded = isSuccessCode(code, removal);
    entry->status = succeeded ? InstallStatus::done : InstallStatus::failed;
    entry->statusText = described;

    if (!succeeded) {
        // The exit code is not the last word: ask winget what is on the machine now. A removal
        // counts as confirmed only when winget really answered that the package is absent; an
        // install check that cannot answer says "not installed", which is the safe side.
        entry->statusText = removal ? texts::statusVerifyingRemoval : texts::statusVerifyingInstall;
        m_state.announce();
        bool confirmed = false;
        if (removal)
            confirmed = co_await winget.presence(entry->id) == Presence::Absent;
        else
            confirmed = co_await winget.isInstalled(entry->id);
        if (confirmed) {
            entry->status = InstallStatus::done;
            entry->statusText = removal ? texts::statusVerifiedRemoved + QString::number(code)
                                        : texts::statusVerifiedInstalled + described;
        } else {
            entry->statusText = described;
        }
    }

    if (entry->status == InstallStatus::done) {
        entry->installed = !removal;
        if (removal)
            entry->installedVersion.reset();
        entry->selected = false;
    }
    m_state.log(texts::entryResult + entry->statusText);
}

} // namespace tolvane
