// tolvanectl kit export|import: a chosen set of programs written to a file, in Tolvane's kit
// format or winget's export format, and such a file merged into this machine's list.
#include "cli_command.h"
#include "state/app_state.h"
#include "state/escaped_text.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

namespace {

const QString kExportUsage
    = u"usage: tolvanectl kit export FILE [--category ID | --ticked] [--format tolvane|winget]"_s;
const QString kImportUsage = u"usage: tolvanectl kit import FILE [--category ID] [--tick]"_s;

int badUsage(const QString &usage, const QString &problem = {})
{
    if (!problem.isEmpty())
        printErr(u"tolvanectl: "_s + problem);
    printErr(usage);
    return 2;
}

// Starts up as the window does, the activity log on standard error (as in `tolvanectl list`);
// false after saying so when start-up failed or the user's list could not be read.
QCoro::Task<bool> startUp(AppState &state)
{
    QObject::connect(&state, &AppState::logged, &state,
                     [](const QString &line) { printErr(line); });
    sayWhenTheLogFails(state);
    co_await state.init();
    co_await state.installed.backgroundWorkDone();
    if (listUnread(state))
        co_return false;
    if (state.startupError) {
        printErr(u"tolvanectl: start-up failed: "_s + *state.startupError);
        co_return false;
    }
    co_return true;
}

QString reasonWord(KitSkipReason reason)
{
    switch (reason) {
    case KitSkipReason::inList:
        return u"in-list"_s;
    case KitSkipReason::twiceInFile:
        return u"twice-in-file"_s;
    case KitSkipReason::unknownSource:
        break;
    }
    return u"unknown-source"_s;
}

QCoro::Task<int> runExport(QStringList arguments)
{
    std::optional<QString> file;
    KitSelection selection;
    KitFormat format = KitFormat::tolvane;
    bool chosen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--category" || argument == u"--ticked") {
            if (chosen)
                co_return badUsage(kExportUsage, u"--category and --ticked go alone"_s);
            chosen = true;
            if (argument == u"--ticked") {
                selection.kind = KitSelection::ticked;
                continue;
            }
            if (++i == arguments.size())
                co_return badUsage(kExportUsage, u"--category needs an id"_s);
            selection = {KitSelection::category, arguments[i]};
        } else if (argument == u"--format") {
            const QString name = arguments.value(++i);
            if (name != u"tolvane" && name != u"winget")
                co_return badUsage(kExportUsage, u"--format is tolvane or winget"_s);
            format = name == u"winget" ? KitFormat::winget : KitFormat::tolvane;
        } else if (!file && !argument.startsWith(u"--")) {
            file = argument;
        } else {
            co_return badUsage(kExportUsage, u"unexpected argument "_s + argument);
        }
    }
    if (!file)
        co_return badUsage(kExportUsage);

    AppState state;
    if (!co_await startUp(state))
        co_return 1;
    if (selection.kind == KitSelection::category && !state.categoryById(selection.categoryId))
        co_return badUsage(kExportUsage, u"the list has no category "_s + selection.categoryId);
    if (const std::optional<QString> error = state.exportKit(*file, selection, format)) {
        printErr(u"tolvanectl: cannot write "_s + *file + u": "_s + *error);
        co_return 1;
    }
    printFields({u"exported"_s, QString::number(state.kitOf(selection).programs.size()), *file});
    co_return 0;
}

QCoro::Task<int> runImport(QStringList arguments)
{
    std::optional<QString> file;
    std::optional<QString> category;
    bool tick = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--category") {
            if (++i == arguments.size())
                co_return badUsage(kImportUsage, u"--category needs an id"_s);
            category = arguments[i];
        } else if (argument == u"--tick") {
            tick = true;
        } else if (!file && !argument.startsWith(u"--")) {
            file = argument;
        } else {
            co_return badUsage(kImportUsage, u"unexpected argument "_s + argument);
        }
    }
    if (!file)
        co_return badUsage(kImportUsage);

    AppState state;
    if (!co_await startUp(state))
        co_return 1;
    if (category && !state.categoryById(*category))
        co_return badUsage(kImportUsage, u"the list has no category "_s + *category);
    const KitImportReport report = co_await state.importKitFile(*file, category, tick);
    if (!report.error.isEmpty()) {
        printErr(u"tolvanectl: "_s + *file + u" refused: "_s + report.error);
        co_return 1;
    }
    // One line a program, tab-separated: what happened, id, source, then the name and category
    // of an added one or the reason of a skipped one; then one line for each setting brought in.
    for (const auto &entry : report.added)
        printFields({u"added"_s, entry->id, entry->source, entry->name, entry->category});
    for (const KitSkip &skip : report.skipped)
        printFields({u"skipped"_s, skip.id, skip.source, reasonWord(skip.reason)});
    // The added programs' own settings: not used until confirmed in Tolvane (or run with
    // --trust-list-settings), and shown escaped where they hold hidden characters.
    for (const KitSetting &setting : report.unconfirmed)
        printFields({u"unconfirmed"_s, setting.id, setting.source, setting.key,
                     escapedText(setting.text)});
    if (!report.unconfirmed.isEmpty())
        printErr(u"tolvanectl: the imported settings are not used until confirmed in Tolvane's "
                 u"silent-settings dialog"_s);
    // What was added is only in memory when the list could not be saved.
    co_return withFailedWrites(state, 0);
}

} // namespace

QCoro::Task<int> runKitCommand(QStringList arguments)
{
    const QString action = arguments.value(0);
    if (action == u"export")
        co_return co_await runExport(arguments.mid(1));
    if (action == u"import")
        co_return co_await runImport(arguments.mid(1));
    printErr(kExportUsage);
    printErr(kImportUsage);
    co_return 2;
}

} // namespace tolvane::cli
