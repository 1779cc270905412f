// tolvanectl list: starts up as the window does, without a window, then prints the list.
#include "cli_command.h"
#include "state/app_state.h"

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
    co_await state.init();
    // The launch resolution that the first scan started runs PowerShell; let it end.
    co_await state.backgroundWorkDone();
    if (state.startupError) {
        printErr(u"tolvanectl: start-up failed: "_s + *state.startupError);
        co_return 1;
    }
    // One program a line, tab-separated: category, id, name, source, ticked, installed, version.
    for (const auto &entry : std::as_const(state.apps)) {
        printOut(QStringList{entry->category, entry->id, entry->name, entry->source,
                             entry->selected ? u"ticked"_s : u"-"_s, installedText(*entry),
                             entry->installedVersion.value_or(QString())}
                     .join(u'\t'));
    }
    co_return 0;
}

} // namespace tolvane::cli
