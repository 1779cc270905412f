#pragma once

#include "launcher/launch_info.h"

#include <QCoroTask>
#include <QString>

namespace tolvane {

// Opening through explorer.exe (by its absolute path), started detached: Tolvane runs elevated,
// and what Explorer starts runs with the desktop user's ordinary rights instead of inheriting
// that elevation. The two tasks throw ProcessStartError when explorer.exe cannot be started.

// Shows `info.location` in Explorer: opens it when it is a folder, else opens the folder that
// holds it with the file selected. Does nothing without a location.
QCoro::Task<> openLocation(LaunchInfo info);

// Starts an executable, a shortcut (.lnk, with its own arguments and working folder) or a
// "shell:AppsFolder\<AppID>" address.
QCoro::Task<> launchNonElevated(QString target);

// For the screens, which do not wait: the folder that holds `file`, with the file selected.
// False when explorer.exe could not be started.
bool showFileInFolder(const QString &file);

// Opens an address (a Store link) through the command interpreter's `start`, the one start
// besides `where` that goes through it. False when it could not be started.
bool openAddress(const QString &address);

} // namespace tolvane
