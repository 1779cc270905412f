// tolvanectl list: starts up as the window does, without a window, then prints the list.
#include "cli_command.h"
#include "state/app_state.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

QCoro::Task<int> runListCommand(QStringList arguments)
{
    if (!arguments.isEmpty()) {
        printErr(u"usage: tolvanectl list"_s);
        co_return 2;
    }
    AppState state;
    // The activity log goes to standard error as it is written, so that what loading found
    // (an unreadable file, skipped records, a backup) is seen beside the list.
    QObject::connect(&state, &AppState::logged, &state,
                     [](const QString &line) { printErr(line); });
    sayWhenTheLogFails(state);
    state.stopWhenListHeld = true;
    co_await state.init();
    if (state.listHolder) {
        printListHeld(state);
        co_return 2;
    }
    // The launch resolution that the first scan started runs PowerShell; let it end.
    co_await state.installed.backgroundWorkDone();
    if (listUnread(state))
        co_return 1;
    if (state.startupError) {
        printErr(u"tolvanectl: start-up failed: "_s + *state.startupError);
        co_return 1;
    }
    printList(state);
    co_return withFailedWrites(state, 0);
}

} // namespace tolvane::cli
