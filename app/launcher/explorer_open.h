#pragma once

#include "launcher/launch_info.h"

#include <QCoroTask>
#include <QString>

namespace tolvane {

// Opening through explorer.exe, started detached: Tolvane runs elevated, and what Explorer
// starts runs with the desktop user's ordinary rights instead of inheriting that elevation.
// Both throw ProcessStartError when explorer.exe cannot be started.

// Shows `info.location` in Explorer: opens it when it is a folder, else opens the folder that
// holds it with the file selected. Does nothing without a location.
QCoro::Task<> openLocation(LaunchInfo info);

// Starts an executable, a shortcut (.lnk, with its own arguments and working folder) or a
// "shell:AppsFolder\<AppID>" address.
QCoro::Task<> launchNonElevated(QString target);

} // namespace tolvane
