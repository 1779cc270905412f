#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <variant>

namespace tolvane {
class AppState;
}

namespace tolvane::cli {

// One command of tolvanectl. `run` gets the arguments after the command's name and
// completes with the process's exit code (2: bad usage).
struct CliCommand
{
    QString name;
    QString usage; // the arguments, for the usage text
    QCoro::Task<int> (*run)(QStringList arguments);
};

// Standard output and error, UTF-8, one line each (a line feed is added), made printable first
// (printableLine: control characters escaped, a very long line cut with a mark): no name or
// output that reaches them can forge a line or drive the terminal.
void printOut(const QString &line);
void printErr(const QString &line);
// One record of tab-separated fields on standard output, each field made printable on its own
// (a tab inside one shows as \t, a very long one is cut), so that the record keeps its fields.
void printFields(const QStringList &fields);
// A JSON text on standard output, its lines as they are (a tool reads them whole): JSON escapes
// the C0 controls itself, and the others that printableLine escapes are escaped here, in the
// same \uHHHH that JSON reads.
void printJson(const QString &json);

// The list on standard output, one program a line, tab-separated (printFields): category, id,
// name, source, ticked ("ticked" or "-"), installed state ("installed", "not-installed" or
// "unknown"), version.
void printList(const AppState &state);

// Says which process holds the list (AppState::listHolder); such a run ends with exit code 2.
void printListHeld(const AppState &state);
// True, after saying why, when the user's list file could not be read in this run
// (AppState::listReadError): the list in memory is then the catalog's, so a command that works
// on the user's list does nothing and ends with exit code 1.
bool listUnread(const AppState &state);
// `code`, or 1 after saying so when a save of the list failed or was refused in this run, or
// another file (a run record, a report, a kit) could not be written: a command whose changes
// did not reach the disk did not succeed.
int withFailedWrites(const AppState &state, int code);
// From now on, when the log file becomes unwritable, says so once on standard error (the
// lines themselves wait in memory, see AppState::log).
void sayWhenTheLogFails(AppState &state);

// The text of a command's one FILE argument (UTF-8, malformed bytes replaced); or, after saying
// what is wrong, the exit code: 2 for bad usage, 1 for a file that cannot be read.
std::variant<QString, int> fileArgumentText(const QString &command, const QStringList &arguments);

} // namespace tolvane::cli
