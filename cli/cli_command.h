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

// Standard output and error, UTF-8, one line each (a line feed is added).
void printOut(const QString &line);
void printErr(const QString &line);

// The list on standard output, one program a line, tab-separated: category, id, name, source,
// ticked ("ticked" or "-"), installed state ("installed", "not-installed" or "unknown"), version.
// A tab or line break inside a value (a hand-edited list file) is shown as a blank.
void printList(const AppState &state);

// Says which process holds the list (AppState::listHolder); such a run ends with exit code 2.
void printListHeld(const AppState &state);
// True, after saying why, when the user's list file could not be read in this run
// (AppState::listReadError): the list in memory is then the catalog's, so a command that works
// on the user's list does nothing and ends with exit code 1.
bool listUnread(const AppState &state);
// `code`, or 1 after saying so when a save of the list failed or was refused in this run: a
// command whose changes did not reach the list file did not succeed.
int withFailedSaves(const AppState &state, int code);

// The text of a command's one FILE argument (UTF-8, malformed bytes replaced); or, after saying
// what is wrong, the exit code: 2 for bad usage, 1 for a file that cannot be read.
std::variant<QString, int> fileArgumentText(const QString &command, const QStringList &arguments);

} // namespace tolvane::cli
