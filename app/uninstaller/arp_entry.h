#pragma once

#include <QString>

namespace tolvane {

// The registry hive an entry lives in. The user's hive (HKCU) can be written without
// elevation, so a command taken from it must never run with administrator rights: whatever
// the user runs could otherwise gain them.
enum class RegistryHive {
    Machine, // HKLM, the 64-bit key and its 32-bit (WOW6432Node) view
    User,    // HKCU
};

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
    RegistryHive hive = RegistryHive::Machine;
};

} // namespace tolvane
