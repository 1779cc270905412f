// tolvanectl uninstall ID…: removes the list's programs with these ids through the queue and
// the smart uninstaller, as a program row's uninstall command does. With --trust-list-settings a
// program's own uninstall command is used also where this user did not confirm it in Tolvane.
#include "cli_command.h"
#include "unattended_run.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

QCoro::Task<int> runUninstallCommand(QStringList arguments)
{
    const bool trustSettings = arguments.removeAll(u"--trust-list-settings"_s) > 0;
    if (arguments.isEmpty()) {
        printErr(u"usage: tolvanectl uninstall [--trust-list-settings] ID…"_s);
        co_return 2;
    }
    UnattendedRun run(true);
    run.state().queue.trustUnconfirmedSettings = trustSettings;
    if (!co_await run.start())
        co_return 2;
    if (listUnread(run.state())) {
        co_await run.finish();
        co_return 1;
    }
    QStringList unknown;
    QList<std::shared_ptr<AppEntry>> entries = run.entriesWithIds(arguments, &unknown);
    if (!unknown.isEmpty()) {
        printErr(u"tolvanectl: not in the list: "_s + unknown.join(u", "_s));
        co_await run.finish();
        co_return 2;
    }
    co_await run.runQueue(std::move(entries), QueueMode::uninstall);
    co_await run.finish();
    co_return run.exitCode(run.reportQueue());
}

} // namespace tolvane::cli
