// tolvanectl scan: starts up as the window does (list, elevation, winget, installed-state
// scan), then prints the list with each program's installed state and version. Exit code 1
// when the scan failed (the states are then as the list had them: unknown) or a save failed.
#include "cli_command.h"
#include "unattended_run.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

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
    if (listUnread(run.state()))
        co_return 1;
    printList(run.state());
    if (run.state().installed.scanError) {
        printErr(u"tolvanectl: the scan failed: "_s + *run.state().installed.scanError);
        co_return 1;
    }
    co_return run.exitCode(0);
}

} // namespace tolvane::cli
