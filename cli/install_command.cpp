// tolvanectl install [--missing] [ID…]: installs the ticked programs, or the list's programs with
// these ids, through the queue, as the window's install button does; with --missing, only those
// that the start-up scan did not find installed. With --trust-list-settings the programs' own
// settings are used also where this user did not confirm them in Tolvane.
#include "cli_command.h"
#include "unattended_run.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

QCoro::Task<int> runInstallCommand(QStringList arguments)
{
    const bool onlyMissing = arguments.removeAll(u"--missing"_s) > 0;
    const bool trustSettings = arguments.removeAll(u"--trust-list-settings"_s) > 0;
    UnattendedRun run(true);
    run.state().queue.trustUnconfirmedSettings = trustSettings;
    if (!co_await run.start())
        co_return 2;
    if (listUnread(run.state())) {
        co_await run.finish();
        co_return 1;
    }
    QList<std::shared_ptr<AppEntry>> entries;
    if (arguments.isEmpty()) {
        for (const auto &entry : std::as_const(run.state().apps)) {
            if (entry->selected)
                entries.append(entry);
        }
    } else {
        QStringList unknown;
        entries = run.entriesWithIds(arguments, &unknown);
        if (!unknown.isEmpty()) {
            printErr(u"tolvanectl: not in the list: "_s + unknown.join(u", "_s));
            co_await run.finish();
            co_return 2;
        }
    }
    if (onlyMissing && !entries.isEmpty()) {
        entries = run.state().leaveOutInstalled(std::move(entries));
        if (entries.isEmpty()) {
            printOut(u"tolvanectl: every program is installed already; nothing to install"_s);
            co_await run.finish();
            co_return 0;
        }
    }
    if (entries.isEmpty()) {
        printOut(u"tolvanectl: no program is ticked; nothing to install"_s);
        co_await run.finish();
        co_return run.exitCode(0);
    }
    co_await run.runQueue(std::move(entries), QueueMode::install);
    co_await run.finish();
    co_return run.exitCode(run.reportQueue());
}

} // namespace tolvane::cli
