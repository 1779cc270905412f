/*
 * Finds winget once, through the App Installer's checked alias that must also answer a `--version`
 * probe, then runs it with captured output. Only a successful locate sets the path and version.
 * Both run and search go through requirePath, so they throw std::logic_error until that has
 * happened. search cuts the output into a table and turns its rows into packages of the searched
 * source.
 */
#include "winget/winget.h"

#include "platform/process_runner.h"
#include "winget/table_parser.h"

#include <stdexcept>

namespace tolvane {

using namespace Qt::StringLiterals;

Winget::Winget(Timings timings)
    : m_timings(timings)
{
}

const QString &Winget::requirePath() const
{
    // m_path is set only by a successful locate, so a run before that is a programming error, not
    // a failed run.
    if (!m_path)
        throw std::logic_error("winget has not been located");
    return *m_path;
}

QCoro::Task<bool> Winget::locate()
{
    // Only the App Installer's checked alias: never `where`, the current folder or PATH, where
    // a winget.exe that anyone put there would run with our administrator rights.
    m_alias = findWingetAlias();
    if (m_alias.check != WingetAliasCheck::Verified)
        co_return false;
    // Not startable, failing or silent too long: no winget.
    CommandLine version{.program = m_alias.path, .arguments = {u"--version"_s}};
    const RunResult probe = co_await runProcess(std::move(version), m_timings.locateProbeLimit);
    // An unfinished probe or a non-zero exit code leaves m_path and m_version unset, so later runs
    // still throw in requirePath.
    if (!probe.finished() || probe.exitCode != 0)
        co_return false;
    m_path = m_alias.path;
    m_version = probe.stdOut.trimmed();
    co_return true;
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
    // A start failure is thrown apart from other unfinished runs, as ProcessStartError.
    if (result.end == RunEnd::StartFailed)
        throw ProcessStartError(result.error.toStdString());
    if (!result.finished()) {
        throw std::runtime_error(
            runFailureText(u"winget search"_s, result, m_timings.searchLimit).toStdString());
    }
    QList<WingetPackage> packages;
    for (const QStringList &row : parseTable(result.stdOut)) {
        // Rows without an id cell are skipped, so every package has a non-empty id; a two-cell row
        // such as {"Foo", "Foo.Bar"} gives an empty version.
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
