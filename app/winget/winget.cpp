#include "winget/winget.h"

#include "platform/paths.h"
#include "platform/process_runner.h"
#include "platform/system_tools.h"
#include "winget/table_parser.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tolvane {

using namespace Qt::StringLiterals;

Winget::Winget(Timings timings)
    : m_timings(timings)
{
}

const QString &Winget::requirePath() const
{
    if (!m_path)
        throw std::logic_error("winget has not been located");
    return *m_path;
}

QCoro::Task<bool> Winget::locate()
{
    QStringList candidates;
    // The one call that goes through the command interpreter: `where` is one of its own. No
    // interpreter, or no answer in time: only the App Installer's own place is tried.
    CommandLine where{.program = systemToolPath(SystemTool::Cmd),
                      .arguments = {u"/c"_s, u"where"_s, u"winget"_s}};
    const RunResult found = co_await runProcess(std::move(where), m_timings.locateProbeLimit);
    if (found.finished() && found.exitCode == 0) {
        static const QRegularExpression lineEnds(u"[\\r\\n]+"_s);
        for (const QString &piece : found.stdOut.split(lineEnds)) {
            const QString path = piece.trimmed();
            if (!path.isEmpty())
                candidates.append(path);
        }
    }
    if (qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        const QString local = qEnvironmentVariable("LOCALAPPDATA");
        candidates.append(
            joinPath(joinPath(joinPath(local, u"Microsoft"_s), u"WindowsApps"_s), u"winget.exe"_s));
    }
    for (const QString &candidate : std::as_const(candidates)) {
        // Missing, not executable, failing or silent too long: the next candidate.
        CommandLine version{.program = candidate, .arguments = {u"--version"_s}};
        const RunResult probe = co_await runProcess(std::move(version), m_timings.locateProbeLimit);
        if (!probe.finished() || probe.exitCode != 0)
            continue;
        m_path = candidate;
        m_version = probe.stdOut.trimmed();
        co_return true;
    }
    co_return false;
}

QCoro::Task<RunResult> Winget::run(QStringList arguments, std::chrono::milliseconds limit)
{
    CommandLine command{.program = requirePath(), .arguments = std::move(arguments)};
    co_return co_await runProcess(std::move(command), limit);
}

QCoro::Task<QList<WingetPackage>> Winget::search(QString query, QString source)
{
    const QStringList arguments = {u"search"_s,
                                   query,
                                   u"--source"_s,
                                   source,
                                   u"--accept-source-agreements"_s,
                                   u"--disable-interactivity"_s};
    const RunResult result = co_await run(arguments, m_timings.searchLimit);
    if (result.end == RunEnd::StartFailed)
        throw ProcessStartError(result.error.toStdString());
    if (!result.finished()) {
        throw std::runtime_error(
            runFailureText(u"winget search"_s, result, m_timings.searchLimit).toStdString());
    }
    QList<WingetPackage> packages;
    for (const QStringList &row : parseTable(result.stdOut)) {
        if (row.size() < 2 || row.at(1).isEmpty())
            continue;
        packages.append(WingetPackage{.name = row.at(0),
                                      .id = row.at(1),
                                      .version = row.size() >= 3 ? row.at(2) : QString(),
                                      .source = source});
    }
    co_return packages;
}

} // namespace tolvane
