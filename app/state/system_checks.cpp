/*
 * Builds each check of the system check as a SystemCheck value, most by running a real program
 * under a time limit from Timings and turning how it ended into a verdict. runSystemChecks awaits
 * the checks one after another and collects them in a fixed order. It locates one Winget and
 * shares it between the winget and sources checks, so sourcesCheck relies on that locate. The
 * helpers passed and failed fill the common fields, and runFault turns an unsuccessful run into
 * the text shown in brackets.
 */
#include "state/system_checks.h"

#include "platform/powershell.h"
#include "platform/process_presence.h"
#include "platform/process_runner.h"
#include "platform/pseudo_console.h"
#include "platform/pseudo_console_run.h"
#include "platform/system_tools.h"
#include "state/system_check_texts.h"
#include "uninstaller/elevation.h"
#include "winget/exit_texts.h"
#include "winget/winget.h"
#include "winget/winget_version.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

namespace tolvane {

using namespace Qt::StringLiterals;
namespace t = system_check_texts;

namespace {

// Decimal, not binary: 12,400,000,000 free bytes show as 12.4.
constexpr qint64 kGigabyte = 1000LL * 1000 * 1000;

// Leaves detail and nextStep empty and repair at None.
SystemCheck passed(QString id, QString title, QString verdict)
{
    return {.id = std::move(id),
            .title = std::move(title),
            .outcome = CheckOutcome::Passed,
            .verdict = std::move(verdict)};
}

SystemCheck failed(QString id, QString title, QString verdict, QString nextStep,
                   CheckRepair repair = CheckRepair::None)
{
    return {.id = std::move(id),
            .title = std::move(title),
            .outcome = CheckOutcome::Failed,
            .verdict = std::move(verdict),
            .nextStep = std::move(nextStep),
            .repair = repair};
}

// Why a run gave no answer, or the exit code it ended with.
QString runFault(const QString &what, const RunResult &result, std::chrono::milliseconds limit)
{
    // A run that timed out or failed to start has no exit code worth showing, so its failure text
    // is used instead.
    if (!result.finished())
        return runFailureText(what, result, limit);
    return exitCodeHex(result.exitCode);
}

} // namespace

SystemCheck elevationCheck(bool elevated)
{
    if (elevated)
        return passed(u"elevation"_s, t::elevationTitle, t::elevated);
    return failed(u"elevation"_s, t::elevationTitle, t::notElevated, t::elevateStep);
}

SystemCheck wingetCheck(const Winget &winget, bool found)
{
    const QString id = u"winget"_s;
    const WingetAlias &alias = winget.alias();
    SystemCheck check;
    if (found) {
        // An unknown version becomes empty text, which still goes through
        // drawsProgressOnlyInConsole.
        const QString version = winget.version().value_or(QString());
        const QString era = drawsProgressOnlyInConsole(version) ? t::eraModern : t::eraClassic;
        check = passed(id, t::wingetTitle, t::wingetVerified.arg(version, era));
    } else if (alias.check == WingetAliasCheck::Missing) {
        check = failed(id, t::wingetTitle, t::wingetMissing, t::installAppInstallerStep);
    } else if (alias.check == WingetAliasCheck::NotAnAlias) {
        check = failed(id, t::wingetTitle, t::wingetNotAnAlias, t::reinstallAppInstallerStep);
    } else if (alias.check == WingetAliasCheck::OtherPackage) {
        check = failed(id, t::wingetTitle, t::wingetOtherPackage.arg(alias.alias->package),
                       t::reinstallAppInstallerStep);
    } else if (alias.check == WingetAliasCheck::TargetOutside) {
        check = failed(id, t::wingetTitle, t::wingetTargetOutside, t::reinstallAppInstallerStep);
        // For this case the detail is the alias's target, and the early return keeps the alias
        // path set below from overwriting it.
        check.detail = alias.alias->target;
        return check;
    } else {
        check = failed(id, t::wingetTitle, t::wingetSilent, t::reinstallAppInstallerStep);
    }
    check.detail = QDir::toNativeSeparators(alias.path);
    return check;
}

QCoro::Task<SystemCheck> sourcesCheck(const Winget &winget, bool found)
{
    const QString id = u"sources"_s;
    if (!found)
        co_return failed(id, t::sourcesTitle, t::sourcesUnchecked, t::fixWingetFirst);
    // path() is dereferenced only after the early return on !found.
    CommandLine list{.program = *winget.path(), .arguments = {u"source"_s, u"list"_s}};
    const std::chrono::milliseconds limit = winget.timings().systemCheckLimit;
    const RunResult result = co_await runProcess(std::move(list), limit);
    // A pass needs both a finished run and exit code 0; a timeout or any other code fails and
    // offers the source reset.
    if (result.finished() && result.exitCode == 0)
        co_return passed(id, t::sourcesTitle, t::sourcesAnswer);
    co_return failed(id, t::sourcesTitle,
                     t::sourcesFail.arg(runFault(u"winget source list"_s, result, limit)),
                     t::resetSourcesStep, CheckRepair::ResetSources);
}

QCoro::Task<QString> resetWingetSources(Timings timings)
{
    Winget winget(timings);
    // Locates a fresh Winget of its own, so the repair does not depend on the check's instance;
    // when none is found, the missing-winget text is the error.
    if (!co_await winget.locate())
        co_return t::wingetMissing;
    const QStringList reset{u"source"_s, u"reset"_s, u"--force"_s};
    const RunResult result = co_await winget.run(reset, timings.systemCheckLimit);
    if (result.finished() && result.exitCode == 0)
        co_return QString();
    co_return runFault(u"winget source reset"_s, result, timings.systemCheckLimit);
}

QCoro::Task<SystemCheck> consoleCheck(Timings timings)
{
    const QString id = u"pseudo-console"_s;
    if (!PseudoConsole::supported())
        co_return failed(id, t::consoleTitle, t::consoleUnsupported, t::consoleStep);
    // A text of our own, so that nothing else on the screen can pass for it.
    const QString marker = u"tolvane-console-check"_s;
    CommandLine echo{.program = systemToolPath(SystemTool::Cmd),
                     .arguments = {u"/c"_s, u"echo"_s, marker}};
    QStringList lines;
    // Each screen line is trimmed before it is kept, so padding from the pseudo-console does not
    // stop the exact match below; progress values are ignored.
    const RunResult result = co_await runStreamedInPseudoConsole(
        std::move(echo), timings.systemCheckLimit, timings.drain,
        [&lines](const QString &line) { lines.append(line.trimmed()); }, [](double) {});
    // The marker alone decides a pass, even when the run then timed out.
    if (lines.contains(marker))
        co_return passed(id, t::consoleTitle, t::consoleWorks);
    const QString fault = result.finished()
                              ? t::consoleNoText
                              : runFailureText(u"cmd"_s, result, timings.systemCheckLimit);
    co_return failed(id, t::consoleTitle, t::consoleFailed.arg(fault), t::consoleStep);
}

QCoro::Task<SystemCheck> unelevatedRunCheck(Timings timings)
{
    const QString id = u"unelevated-run"_s;
    CommandLine whoami{.program = systemToolPath(SystemTool::WhoAmI), .arguments = {u"/groups"_s}};
    // Uses the desktop user's token instead of this process's own, and decodes the output in the
    // system encoding.
    RunOptions options{.encoding = OutputEncoding::System, .token = RunToken::DesktopUser};
    const RunResult result
        = co_await runProcess(std::move(whoami), timings.systemCheckLimit, std::move(options));
    if (!result.finished() || result.exitCode != 0) {
        co_return failed(
            id, t::unelevatedTitle,
            t::unelevatedFailed.arg(runFault(u"whoami"_s, result, timings.systemCheckLimit)),
            t::desktopStep);
    }
    // A successful run can still fail: if listsHighIntegrity finds a high integrity level in
    // whoami's group list, the token was elevated after all.
    if (listsHighIntegrity(result.stdOut))
        co_return failed(id, t::unelevatedTitle, t::unelevatedElevated, t::uacStep);
    co_return passed(id, t::unelevatedTitle, t::unelevatedWorks);
}

QCoro::Task<SystemCheck> treeCheck(Timings timings)
{
    const QString id = u"process-tree"_s;
    // ping from the system folder as the system names it (not %SystemRoot%, which the user's
    // environment could point elsewhere), long enough to outlive the run by far.
    const QString script
        = QString::fromUtf16(kPowerShellPreamble)
          + u"$p=Start-Process -FilePath (Join-Path ([Environment]::SystemDirectory) 'ping.exe')"
            u" -ArgumentList '-n','3600','127.0.0.1' -WindowStyle Hidden -PassThru;"
            u"[Console]::Out.WriteLine($p.Id);[Console]::Out.Flush();Start-Sleep -Seconds 3600"_s;
    // The script sleeps far longer than any limit under an hour, so the run ends at
    // treeCheckLimit, and the ping child then shows whether it ended with its parent.
    const RunResult result = co_await runEncodedPowerShell(script, timings.treeCheckLimit);
    bool ok = false;
    // The child's process id is the first line of output: "  4312\r\n" gives 4312, and anything
    // else leaves ok false.
    const qint64 child = result.stdOut.trimmed().section(u'\n', 0, 0).trimmed().toLongLong(&ok);
    if (!ok || child <= 0) {
        // Without a child id the tree cannot be judged, so this is a warning rather than a
        // failure.
        const QString fault = result.end == RunEnd::StartFailed ? result.error : t::treeNoChild;
        co_return SystemCheck{.id = id,
                              .title = t::treeTitle,
                              .outcome = CheckOutcome::Warning,
                              .verdict = t::treeUnchecked.arg(fault)};
    }
    // A killed process is gone a moment later, not at once.
    for (int waited = 0; processRuns(child) && waited < 20; ++waited)
        co_await QCoro::sleepFor(100ms);
    if (!processRuns(child))
        co_return passed(id, t::treeTitle, t::treeEnded);
    // Ends the surviving ping so that the check leaves nothing running.
    endProcess(child);
    co_return failed(id, t::treeTitle, t::treeSurvived, t::treeStep);
}

SystemCheck dataFolderCheck(const QString &folder)
{
    const QString id = u"data-folder"_s;
    // The process id in the name keeps two instances from sharing one probe file.
    QFile probe(
        QDir(folder).filePath(u".tolvane-check-%1"_s.arg(QCoreApplication::applicationPid())));
    const QByteArray text = "tolvane\n";
    // Each step runs only if the one before it succeeded; a short write counts as a failure.
    bool written = QDir().mkpath(folder) && probe.open(QIODevice::WriteOnly)
                   && probe.write(text) == text.size() && probe.flush();
    probe.close();
    if (written) {
        // The content read back must equal the bytes written.
        written = probe.open(QIODevice::ReadOnly) && probe.readAll() == text;
        probe.close();
    }
    // Removed whatever happened, including after a failed open.
    probe.remove();
    SystemCheck check
        = written ? passed(id, t::dataFolderTitle, t::dataFolderWritable)
                  : failed(id, t::dataFolderTitle, t::dataFolderNotWritable, t::dataFolderStep);
    check.detail = QDir::toNativeSeparators(folder);
    return check;
}

SystemCheck diskCheck(std::optional<qint64> freeBytes, const QString &where)
{
    const QString id = u"disk"_s;
    if (!freeBytes) {
        return {.id = id,
                .title = t::diskTitle,
                .outcome = CheckOutcome::Warning,
                .verdict = t::diskUnknown.arg(where)};
    }
    const QString amount = QString::number(double(*freeBytes) / kGigabyte, 'f', 1) + u" ג״ב"_s;
    // Both comparisons are strict: 999,999,999 bytes fail, exactly 1 GB up to just under 5 GB
    // warns, and 5,000,000,000 passes.
    if (*freeBytes < kGigabyte)
        return failed(id, t::diskTitle, t::diskLow.arg(amount, where), t::diskStep);
    if (*freeBytes < 5 * kGigabyte) {
        return {.id = id,
                .title = t::diskTitle,
                .outcome = CheckOutcome::Warning,
                .verdict = t::diskLow.arg(amount, where),
                .nextStep = t::diskStep};
    }
    return passed(id, t::diskTitle, t::diskEnough.arg(amount, where));
}

QCoro::Task<QList<SystemCheck>> runSystemChecks(QString dataFolder, Timings timings)
{
    QList<SystemCheck> checks;
    // Each check is awaited before the next one starts, so the order of the list is the order in
    // which the checks run.
    checks.append(elevationCheck(co_await isElevated(timings.elevationProbeLimit)));
    Winget winget(timings);
    const bool found = co_await winget.locate();
    checks.append(wingetCheck(winget, found));
    checks.append(co_await sourcesCheck(winget, found));
    checks.append(co_await consoleCheck(timings));
    checks.append(co_await unelevatedRunCheck(timings));
    checks.append(co_await treeCheck(timings));
    checks.append(dataFolderCheck(dataFolder));
    // Where programs are installed: the Program Files drive on Windows; elsewhere, where the
    // simulated machine has no drive of its own, the data folder's.
#ifdef Q_OS_WIN
    const QStorageInfo storage(programFilesFolder());
#else
    const QStorageInfo storage(dataFolder);
#endif
    // An invalid storage gives nullopt, which diskCheck reports as a warning; the verdict names
    // the storage's root path.
    checks.append(
        diskCheck(storage.isValid() ? std::optional(storage.bytesAvailable()) : std::nullopt,
                  QDir::toNativeSeparators(storage.rootPath())));
    co_return checks;
}

} // namespace tolvane
