#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tolvane::test {

// A simulated machine with programs of every kind the launcher meets (see sim/README.md):
// 7-Zip with registry entry, App Paths and shortcuts in both Start menus; a Store app; a
// program known only by its install folder; and a package that is not installed, whose
// entries the inventory must not show. The Start menu's "Top.lnk" lies above the 7-Zip folder
// and so is listed first; "powershell" writes a byte-order mark.
inline QJsonObject launcherMachine()
{
    static const char json[] = R"json({
  "powershell": {"bom": true},
  "packages": [
    {"id": "7zip.7zip", "name": "7-Zip", "source": "winget",
     "installed": {"version": "24.08", "name": "7-Zip 24.08 (x64)"},
     "arp": [{"hive": "HKLM", "key": "7-Zip", "displayName": "7-Zip 24.08 (x64)",
              "displayIcon": "C:\\Program Files\\7-Zip\\7zFM.exe,0",
              "installLocation": "C:\\Program Files\\7-Zip\\",
              "uninstallString": "\"C:\\Program Files\\7-Zip\\Uninstall.exe\""},
             {"hive": "HKLM", "key": "7-Zip-Hidden", "displayName": ""}],
     "appPaths": [{"hive": "HKLM", "name": "7zFM.exe",
                   "path": "\"C:\\Program Files\\7-Zip\\7zFM.exe\""},
                  {"hive": "HKLM", "name": "Empty.exe", "path": ""}],
     "shortcuts": [
       {"folder": "common", "path": "7-Zip\\7-Zip File Manager.lnk",
        "target": "C:\\Program Files\\7-Zip\\7zFM.exe"},
       {"folder": "common", "path": "7-Zip\\7-Zip Help.lnk"},
       {"folder": "user", "path": "7-Zip Portable.lnk",
        "target": "C:\\Tools\\7zPortable.exe"},
       {"folder": "common", "path": "Top.lnk", "target": "C:\\Program Files\\7-Zip\\7z.exe"},
       {"folder": "common", "path": "7-Zip\\Not On Disk.lnk", "target": "C:\\x.exe"}],
     "files": ["C:\\Program Files\\7-Zip\\7zFM.exe", "C:\\Program Files\\7-Zip\\7z.exe",
               "C:\\Program Files\\7-Zip\\Uninstall.exe",
               "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Top.lnk",
               "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\7-Zip\\7-Zip File Manager.lnk",
               "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\7-Zip\\7-Zip Help.lnk",
               "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\7-Zip Portable.lnk"]},
    {"id": "9WZDNCRFHVJL", "name": "OneNote", "source": "msstore",
     "installed": {"version": "16001.14326", "name": "OneNote for Windows 10"},
     "startApps": [{"name": "OneNote for Windows 10",
                    "appId": "Microsoft.Office.OneNote_8wekyb3d8bbwe!microsoft.onenoteim"}],
     "appx": [{"familyName": "Microsoft.Office.OneNote_8wekyb3d8bbwe",
               "installLocation": "C:\\Program Files\\WindowsApps\\Microsoft.Office.OneNote_16001",
               "name": "Microsoft.Office.OneNote"}],
     "files": ["C:\\Program Files\\WindowsApps\\Microsoft.Office.OneNote_16001\\"]},
    {"id": "Acme.Tools", "name": "Acme Tools", "source": "winget",
     "installed": {"version": "1.0", "name": "Acme Tools"},
     "arp": [{"hive": "HKCU", "key": "AcmeTools", "displayName": "Acme Tools",
              "installLocation": "C:\\Acme\\"}],
     "files": ["C:\\Acme\\", "C:\\Acme\\unins000.exe"]},
    {"id": "Gone.App", "name": "Gone", "source": "winget",
     "arp": [{"hive": "HKLM", "key": "Gone", "displayName": "Gone"}],
     "startApps": [{"name": "Gone", "appId": "Gone!App"}],
     "shortcuts": [{"folder": "common", "path": "Gone.lnk", "target": "C:\\Gone\\gone.exe"}],
     "files": ["C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Gone.lnk"]}
  ]
})json";
    return QJsonDocument::fromJson(json).object();
}

} // namespace tolvane::test
