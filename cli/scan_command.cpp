// tolvanectl scan: starts up as the window does (list, elevation, winget, installed-state
// scan), then prints the list with each program's installed state and version.
#include "cli_command.h"
#include "unattended_run.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

namespace {

QString installedText(const AppEntry &entry)
{
    if (!entry.installed)
        return u"unknown"_s;
    return *entry.installed ? u"installed"_s : u"not-installed"_s;
}

} // namespace

QCoro::Task<int> runScanCommand(QStringList arguments)
{
    if (!arguments.isEmpty()) {
        printErr(u"usage: tolvanectl scan"_s);
        co_return 2;
    }
    UnattendedRun run(false);
    const bool found = co_await run.start();
    co_await run.finish();
    if (!found)
        co_return 2;
    // One program a line, tab-separated: category, id, name, source, ticked, installed, version.
    for (const auto &entry : std::as_const(run.state().apps)) {
        printOut(QStringList{entry->category, entry->id, entry->name, entry->source,
                             entry->selected ? u"ticked"_s : u"-"_s, installedText(*entry),
                             entry->installedVersion.value_or(QString())}
                     .join(u'\t'));
    }
    co_return 0;
}

} // namespace tolvane::cli
