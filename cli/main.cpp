// tolvanectl: Tolvane without a window — the same AppState, list file and log — for
// unattended runs and for diagnosing real machines' output.
#include "cli_command.h"
#include "console_output.h"
#include "state/app_state.h"
#include "state/printable_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace tolvane::cli {

// Each entry point receives the arguments that follow the command name and completes with the
// process exit code, which runCommand hands to QCoreApplication::exit.
QCoro::Task<int> runArpCommand(QStringList arguments);       // arp_command.cpp
QCoro::Task<int> runDescribeCommand(QStringList arguments);  // describe_command.cpp
QCoro::Task<int> runDoctorCommand(QStringList arguments);    // doctor_command.cpp
QCoro::Task<int> runInstalledCommand(QStringList arguments); // installed_command.cpp
QCoro::Task<int> runSearchCommand(QStringList arguments);    // search_command.cpp
QCoro::Task<int> runStreamCommand(QStringList arguments);    // stream_command.cpp
QCoro::Task<int> runTableCommand(QStringList arguments);     // table_command.cpp
QCoro::Task<int> runListCommand(QStringList arguments);      // list_command.cpp
QCoro::Task<int> runSplitCommand(QStringList arguments);     // split_command.cpp
QCoro::Task<int> runScanCommand(QStringList arguments);      // scan_command.cpp
QCoro::Task<int> runInstallCommand(QStringList arguments);   // install_command.cpp
QCoro::Task<int> runUninstallCommand(QStringList arguments); // uninstall_command.cpp
QCoro::Task<int> runResolveCommand(QStringList arguments);   // resolve_command.cpp
QCoro::Task<int> runKitCommand(QStringList arguments);       // kit_command.cpp
QCoro::Task<int> runReportCommand(QStringList arguments);    // report_command.cpp

// Each command lives in a file of its own.
const QList<CliCommand> &commands()
{
    // Built once, on the first call. usage() prints the commands in this order, and runCommand
    // picks one by an exact, case-sensitive match on the name. An empty usage string prints as the
    // name followed by a single space.
    static const QList<CliCommand> all = {
        {u"arp"_s, QString(), runArpCommand},
        {u"describe"_s, u"install|uninstall CODE"_s, runDescribeCommand},
        {u"doctor"_s, u"[--json] [--repair]"_s, runDoctorCommand},
        {u"installed"_s, QString(), runInstalledCommand},
        {u"search"_s, u"QUERY [--source all|msstore|winget]"_s, runSearchCommand},
        {u"stream"_s, u"FILE"_s, runStreamCommand},
        {u"table"_s, u"FILE"_s, runTableCommand},
        {u"list"_s, QString(), runListCommand},
        {u"split"_s, u"LINE"_s, runSplitCommand},
        {u"scan"_s, QString(), runScanCommand},
        {u"install"_s, u"[--missing] [--trust-list-settings] [ID…]"_s, runInstallCommand},
        {u"uninstall"_s, u"[--trust-list-settings] ID…"_s, runUninstallCommand},
        {u"resolve"_s,
         u"INVENTORY.json --id ID --name NAME [--installed-name NAME] [--source SOURCE]"_s,
         runResolveCommand},
        {u"kit"_s,
         u"export FILE [--category ID | --ticked] [--format tolvane|winget] | "
         u"import FILE [--category ID] [--tick]"_s,
         runKitCommand},
        {u"report"_s, u"[--html FILE] [--pdf FILE]"_s, runReportCommand},
    };
    return all;
}

namespace {

// The line gets its newline and is flushed at once, so lines on standard output and standard error
// keep the order they were written in, even when both go to a file or a pipe where the C runtime
// would otherwise buffer them.
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void printOut(const QString &line)
{
    write(stdout, printableLine(line));
}

// Each field goes through printableLine on its own before the tabs are added, so the separating
// tabs are never passed to it. The row is one line with the fields in the given order.
void printFields(const QStringList &fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString &field : fields)
        escaped.append(printableLine(field));
    write(stdout, escaped.join(u'\t'));
}

// The text is cut at its newlines, and each piece goes through escapeControlCharacters separately.
// The line breaks of indented JSON, as search prints it, therefore stay as they are.
void printJson(const QString &json)
{
    QStringList lines = json.split(u'\n');
    for (QString &line : lines)
        line = escapeControlCharacters(line);
    write(stdout, lines.join(u'\n'));
}

// Prints one row per program, in list order. The installed state maps as follows: an empty
// optional gives "unknown", true gives "installed" and false gives "not-installed". A missing
// version prints as an empty last field, so every row has seven fields.
void printList(const AppState &state)
{
    for (const auto &entry : std::as_const(state.apps)) {
        const QString installed = !entry->installed   ? u"unknown"_s
                                  : *entry->installed ? u"installed"_s
                                                      : u"not-installed"_s;
        printFields({entry->category, entry->id, entry->name, entry->source,
                     entry->selected ? u"ticked"_s : u"-"_s, installed,
                     entry->installedVersion.value_or(QString())});
    }
}

// When no holder is recorded, its name prints as empty.
void printListHeld(const AppState &state)
{
    printErr(u"tolvanectl: the list is in use by "_s + state.listHolder.value_or(QString())
             + u"; try again when it has ended"_s);
}

// Returns true after printing the reason when the list file could not be read; the caller should
// then stop with exit code 1, as scan does. Returns false without printing otherwise.
bool listUnread(const AppState &state)
{
    if (!state.listReadError)
        return false;
    printErr(u"tolvanectl: the list file "_s + state.listFile + u" could not be read ("_s
             + *state.listReadError + u"); nothing was done"_s);
    return true;
}

// A nonzero code passes through unchanged; only a success can become 1. A failed save is checked
// before a failed write. Its message takes saveError, else savesRefused, else nothing. For
// example, code 0 with failedSaves 0 and failedWrites 2 prints writeError and returns 1.
int withFailedWrites(const AppState &state, int code)
{
    if (code != 0)
        return code;
    if (state.failedSaves > 0) {
        printErr(u"tolvanectl: the list file could not be saved: "_s
                 + state.saveError.value_or(state.savesRefused.value_or(QString())));
        return 1;
    }
    if (state.failedWrites > 0) {
        printErr(u"tolvanectl: a file could not be written: "_s
                 + state.writeError.value_or(QString()));
        return 1;
    }
    return 0;
}

// The state is the connection's context object, so the handler is dropped when the state is
// destroyed.
void sayWhenTheLogFails(AppState &state)
{
    QObject::connect(&state, &AppState::logFileFailed, &state, [](const QString &error) {
        printErr(u"tolvanectl: the log file cannot be written ("_s + error
                 + u"); its lines are kept and written once it can be"_s);
    });
}

// The int alternative is an exit code: 2 when there is not exactly one argument, 1 when the file
// cannot be opened. Otherwise the whole file comes back, read as UTF-8.
std::variant<QString, int> fileArgumentText(const QString &command, const QStringList &arguments)
{
    if (arguments.size() != 1) {
        printErr(u"usage: tolvanectl "_s + command + u" FILE"_s);
        return 2;
    }
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(u"tolvanectl: cannot read "_s + arguments.first());
        return 1;
    }
    return QString::fromUtf8(file.readAll());
}

void printErr(const QString &line)
{
    write(stderr, printableLine(line));
}

namespace {

int usage()
{
    printErr(u"usage: tolvanectl COMMAND [ARG…]"_s);
    for (const CliCommand &command : commands())
        printErr(u"  tolvanectl "_s + command.name + u' ' + command.usage);
    return 2;
}

// The code starts at 2. arguments.value(0) is empty when no command was given, and no command has
// an empty name, so the usage is printed. A std::exception escaping a command prints its message
// and gives 1.
QCoro::Task<> runCommand(QStringList arguments)
{
    int code = 2;
    const QString name = arguments.value(0);
    const auto found = std::find_if(commands().begin(), commands().end(),
                                    [&](const CliCommand &c) { return c.name == name; });
    if (found == commands().end()) {
        code = usage();
    } else {
        try {
            code = co_await found->run(arguments.mid(1));
        } catch (const std::exception &error) {
            printErr(u"tolvanectl: "_s + QString::fromUtf8(error.what()));
            code = 1;
        }
    }
    // Ends the event loop; the exec() call in main returns this code.
    QCoreApplication::exit(code);
}

} // namespace
} // namespace tolvane::cli

int main(int argc, char *argv[])
{
    // The report's PDF needs fonts, so Qt Gui; the other commands stay without it. Without a
    // window, the offscreen platform serves (Windows' own platform needs no display).
    std::unique_ptr<QCoreApplication> app;
    // The raw argv is checked here because the application class must be chosen before any Qt
    // argument handling exists. A QT_QPA_PLATFORM that is already set is kept, and it must be set
    // before QGuiApplication is constructed.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
#ifndef Q_OS_WIN
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const tolvane::cli::Utf8ConsoleOutput utf8Console;
    // The first argument is the program's own path, so it is dropped.
    const QStringList arguments = app->arguments().mid(1);
    // A zero-delay timer defers the command until exec() has started the event loop, because a
    // QCoreApplication::exit call made before the loop runs would not end it.
    QTimer::singleShot(0, app.get(), [arguments] { tolvane::cli::runCommand(arguments); });
    return app->exec();
}
