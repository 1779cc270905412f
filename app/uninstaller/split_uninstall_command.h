#pragma once

#include <QString>
#include <QStringList>

namespace tolvane {

// Cuts an uninstall command line written for the Windows shell (a registry UninstallString,
// QuietUninstallString or a user's own command) into the program and its separate arguments,
// so that it can be started without a shell. An unquoted program path with blanks is kept
// together up to its ".exe"; double quotes group and are removed; backslashes are plain
// characters. A blank line gives an empty list, any other line at least the program.
QStringList splitUninstallCommand(const QString &line);

// Such a line as its program (found as above) and the rest after it, untouched, for starting it
// on Windows with its own quoting. A blank line gives an empty program.
struct ProgramAndTail
{
    QString program;
    QString tail;
};
ProgramAndTail splitProgram(const QString &line);

} // namespace tolvane
