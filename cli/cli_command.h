#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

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

} // namespace tolvane::cli
