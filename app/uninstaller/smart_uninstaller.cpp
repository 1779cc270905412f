/*
 * Carries out SmartUninstaller's chain. uninstall stores the deadline, the id and the handlers in
 * members that every later step reads, so one call must end before another begins. Each strategy
 * starts its command through runLine and then polls winget through gone. left trims every run and
 * every wait to the chain time that remains. The registry is read once, and the matched entry
 * feeds the AnyDesk, registry and NSIS attempts. The NSIS attempt comes only after winget's own
 * uninstall.
 */
#include "uninstaller/smart_uninstaller.h"

#include "platform/streamed_run.h"
#include "uninstaller/arp_reader.h"
#include "uninstaller/split_uninstall_command.h"
#include "uninstaller/uninstaller_texts.h"

#include <QCoroTimer>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace tolvane {

using namespace Qt::StringLiterals;
namespace texts = uninstaller_texts;

QStringList SmartUninstaller::defaultAnyDeskLocations()
{
    // The 32-bit Program Files folder comes first, so tryAnyDesk checks it first.
    return {u"C:\\Program Files (x86)\\AnyDesk\\AnyDesk.exe"_s,
            u"C:\\Program Files\\AnyDesk\\AnyDesk.exe"_s};
}

SmartUninstaller::SmartUninstaller(Winget &winget, QStringList anyDeskLocations)
    : m_winget(winget)
    , m_anyDeskLocations(std::move(anyDeskLocations))
{
}

std::chrono::milliseconds SmartUninstaller::left(std::chrono::milliseconds limit) const
{
    // Rounded up, so 0.4 ms left counts as 1 ms, not zero. A deadline already past gives a
    // negative rest, which the clamp turns into 0. With 90 s left and a limit of 60 s, the result
    // is 60 s.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(
        m_chainEnd - std::chrono::steady_clock::now());
    return std::clamp(rest, 0ms, limit);
}

qint64 SmartUninstaller::stopAtChainLimit()
{
    using std::chrono::duration_cast;
    const std::chrono::milliseconds limit = m_winget.timings().uninstallChainLimit;
    // duration_cast truncates, so a 150 s limit is shown as 2 minutes, and anything under a minute
    // is shown in seconds.
    const auto minutes = duration_cast<std::chrono::minutes>(limit).count();
    const QString span = minutes > 0 ? QString::fromUtf16(texts::kMinutes).arg(minutes)
                                     : QString::fromUtf16(texts::kSeconds)
                                           .arg(duration_cast<std::chrono::seconds>(limit).count());
    m_onLine(QString::fromUtf16(texts::kChainLimitReached).arg(span));
    return kExitTimedOut;
}

QCoro::Task<qint64> SmartUninstaller::runLine(UninstallCommand command)
{
    m_onLine(u'[' + command.label + u"] "_s + displayCommand(command.command));
    const Timings &timings = m_winget.timings();
    const RunResult result
        = co_await runStreamed(std::move(command.start), left(timings.streamedRunLimit),
                               timings.drain, m_onLine, m_onProgress, command.token);
    // Only a failed start becomes -1. Every other end, a cut-off run included, returns the exit
    // code from the run result.
    if (result.end != RunEnd::StartFailed)
        co_return result.exitCode;
    m_onLine(QString::fromUtf16(texts::kRunError).arg(command.label, result.error));
    co_return qint64(-1);
}

QCoro::Task<bool> SmartUninstaller::gone(std::chrono::milliseconds wait)
{
    // The deadline is fixed once, from the smaller of `wait` and the chain's rest, so slow
    // presence checks use up the same wait.
    const auto deadline = std::chrono::steady_clock::now() + left(wait);
    for (;;) {
        // Only winget's real answer counts: a check that failed says nothing about the program.
        if (co_await m_winget.presence(m_id) == Presence::Absent)
            co_return true;
        // The clock is read after the query, so at least one check runs even when the wait is
        // zero.
        if (std::chrono::steady_clock::now() > deadline)
            co_return false;
        co_await QCoro::sleepFor(m_winget.timings().gonePollInterval);
    }
}

QCoro::Task<std::optional<ArpEntry>> SmartUninstaller::findEntry(QString id, QString name,
                                                                 QList<ArpEntry> entries)
{
    if (entries.isEmpty())
        co_return std::nullopt;
    std::optional<QString> shown;
    // Without a winget path the name lookup is skipped, and matching falls back to the list name
    // alone.
    if (m_winget.path())
        shown = co_await m_winget.installedName(id);
    co_return matchArpEntry(entries, shown, name);
}

QCoro::Task<bool> SmartUninstaller::tryCustomCommand(QString commandLine)
{
    // The split form is only what is shown. The CommandLine from commandLineOf is what starts,
    // with its raw tail on Windows.
    UninstallCommand custom{QString::fromUtf16(texts::kCustomLabel),
                            splitUninstallCommand(commandLine), commandLineOf(commandLine)};
    const qint64 code = co_await runLine(std::move(custom));
    if (co_await gone(m_winget.timings().goneWaitCustom))
        co_return true;
    // When the time is used up, no failure line is written here. The caller writes the chain-limit
    // line instead.
    if (!chainLimitReached())
        m_onLine(QString::fromUtf16(texts::kCustomFailed).arg(code));
    co_return false;
}

QCoro::Task<bool> SmartUninstaller::tryAnyDesk(std::optional<ArpEntry> entry)
{
    const QStringList candidates = anyDeskCandidates(entry, m_anyDeskLocations);
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const QString &path) { return QFileInfo(path).isFile(); });
    if (found == candidates.end())
        co_return false;
    const QStringList arguments{u"--remove"_s, u"--silent"_s};
    // A path the user's registry hive named is the user's to start; the well-known folders are
    // the machine's.
    const bool fromEntry = !m_anyDeskLocations.contains(*found);
    UninstallCommand anyDesk{u"AnyDesk"_s, QStringList{*found} + arguments,
                             CommandLine{.program = *found, .arguments = arguments},
                             entry && fromEntry ? tokenFor(*entry) : RunToken::Own};
    co_await runLine(std::move(anyDesk));
    if (co_await gone(m_winget.timings().goneWaitCustom))
        co_return true;
    if (!chainLimitReached())
        m_onLine(QString::fromUtf16(texts::kAnyDeskFailed));
    co_return false;
}

QCoro::Task<bool> SmartUninstaller::tryRegistry(ArpEntry entry)
{
    const std::optional<UninstallCommand> chosen = registryCommand(entry);
    if (!chosen)
        co_return false;
    const qint64 code = co_await runLine(*chosen);
    if (co_await gone(m_winget.timings().goneWaitRegistry))
        co_return true;
    if (!chainLimitReached()) {
        m_onLine(
            QString::fromUtf16(texts::kRegistryFailed).arg(chosen->label, QString::number(code)));
    }
    co_return false;
}

QCoro::Task<qint64> SmartUninstaller::runWingetUninstall(std::optional<ArpEntry> entry)
{
    // winget's ADMIN_CONTEXT_ACTION_PROHIBITED (1.29.280 and later).
    constexpr quint32 kRefusedAsAdministrator = 0x8A15007Du;
    // Without an entry there is no hive to go by, so the first try uses our own token.
    const RunToken token = entry ? tokenFor(*entry) : RunToken::Own;
    // With no per-run cap, left gives just the chain's rest.
    const std::chrono::milliseconds forever = std::chrono::milliseconds::max();
    const qint64 code
        = co_await m_winget.uninstall(m_id, m_onLine, m_onProgress, token, left(forever));
    // The retry happens only on that refusal, only when the first try was not already the desktop
    // user's, and only while chain time remains. For example, a machine-hive entry that is refused
    // gets one more try as the desktop user.
    if (quint32(code) != kRefusedAsAdministrator || token == RunToken::DesktopUser
        || chainLimitReached())
        co_return code;
    m_onLine(QString::fromUtf16(texts::kWingetRetryUnelevated));
    co_return co_await m_winget.uninstall(m_id, m_onLine, m_onProgress, RunToken::DesktopUser,
                                          left(forever));
}

QCoro::Task<qint64> SmartUninstaller::uninstall(std::optional<QString> customCommand, QString id,
                                                QString name, LineHandler onLine,
                                                ProgressHandler onProgress)
{
    // The deadline is set anew on each call, and every later left() counts from here.
    m_chainEnd = std::chrono::steady_clock::now() + m_winget.timings().uninstallChainLimit;
    m_id = id;
    m_onLine = std::move(onLine);
    m_onProgress = std::move(onProgress);

    // g++ 12 cannot have co_await inside && or ?:, hence the plain steps. After each strategy
    // that did not remove the program, the chain's limit may have run out.
    if (customCommand && !customCommand->trimmed().isEmpty()) {
        if (co_await tryCustomCommand(*customCommand))
            co_return qint64(0);
        if (chainLimitReached())
            co_return stopAtChainLimit();
    }

    // Throws when PowerShell cannot be started, and the exception leaves uninstall.
    const QList<ArpEntry> entries = co_await readArp(m_winget.timings().scriptLimit);
    const std::optional<ArpEntry> entry = co_await findEntry(id, name, entries);
    if (entry) {
        m_onLine(
            QString::fromUtf16(texts::kFoundInRegistry).arg(entry->displayName, entry->keyName));
    }

    // Compared in lower case, so "AnyDesk.AnyDesk" matches in any spelling.
    if (id.toLower() == u"anydesk.anydesk") {
        if (co_await tryAnyDesk(entry))
            co_return qint64(0);
        if (chainLimitReached())
            co_return stopAtChainLimit();
    }
    if (entry) {
        if (co_await tryRegistry(*entry))
            co_return qint64(0);
    }
    // This check is reached whether or not a registry attempt ran, because the AnyDesk branch may
    // already have used up the time.
    if (chainLimitReached())
        co_return stopAtChainLimit();

    // winget's exit code is kept for the final result. Its removal is still confirmed by polling,
    // as with every other strategy.
    const qint64 wingetCode = co_await runWingetUninstall(entry);
    if (co_await gone(m_winget.timings().goneWaitWinget))
        co_return qint64(0);
    if (chainLimitReached())
        co_return stopAtChainLimit();

    std::optional<UninstallCommand> nsis;
    if (entry)
        nsis = nsisCommand(*entry);
    if (nsis) {
        co_await runLine(*nsis);
        if (co_await gone(m_winget.timings().goneWaitRegistry))
            co_return qint64(0);
        if (chainLimitReached())
            co_return stopAtChainLimit();
    }
    // A winget code of 0 while the program is still present becomes 1, so an unconfirmed removal
    // never reports success. Any other code passes through unchanged.
    co_return wingetCode == 0 ? qint64(1) : wingetCode;
}

} // namespace tolvane
