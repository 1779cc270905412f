#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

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
void printList(const AppState &state);

} // namespace tolvane::cli
