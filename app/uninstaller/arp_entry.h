#pragma once

#include <QString>

namespace tolvane {

// One entry of the machine's uninstall registry (Add/Remove Programs). Text fields are never
// absent: a missing value is the empty text.
struct ArpEntry
{
    QString keyName;               // the subkey's name; for Windows Installer products the code
    QString displayName;           // DisplayName
    QString uninstallString;       // UninstallString: removes the program interactively
    QString quietUninstallString;  // QuietUninstallString: removes it silently
    QString installLocation;       // InstallLocation
    bool windowsInstaller = false; // WindowsInstaller equals 1
    bool innoSetup = false;        // has "Inno Setup: App Path": installed by Inno Setup
};

} // namespace tolvane
