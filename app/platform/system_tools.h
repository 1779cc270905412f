#pragma once

#include <QString>

namespace tolvane {

// The Windows programs that Tolvane starts as system tools.
enum class SystemTool { Cmd, PowerShell, WhoAmI, Explorer, Msiexec };

// Where a system tool is started from. Never a bare name on Windows: for a bare name Windows
// looks in the program's own folder and the current folder before System32, so a planted
// powershell.exe beside a downloaded tolvane.exe would run elevated. There it is the absolute
// path under the system folder; elsewhere the tool of that name on PATH (the simulator's),
// else the bare name, whose start then fails.
QString systemToolPath(SystemTool tool);

// The folder of the 64-bit programs ("C:\Program Files"), below which Windows keeps its
// packages (WindowsApps), which only the system writes. On Windows it is the known folder,
// not %ProgramFiles%: an elevated process must not let an environment variable, which the
// user can set, choose what it trusts. Elsewhere it is the simulated machine's ProgramFiles
// variable, in the machine's Windows form; empty when unset.
QString programFilesFolder();

// For tests: every tool is taken from this folder (the simulated machine's tools, also under
// wine, where Windows' own would be found first). Empty: the look-up above again. Deliberately
// no environment variable: an elevated process must not let the user's environment choose
// what it starts.
void setSystemToolFolder(const QString &folder);

} // namespace tolvane
