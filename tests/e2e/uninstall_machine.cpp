// The machine of tst_tolvanectl's removal batch: each program needs another branch of the
// smart uninstaller. (Kept apart: moc misreads these raw strings.)
#include "../state/install_fixture.h"

using namespace Qt::StringLiterals;

namespace tolvane::test {

// Builds the installed-machine state for the removal tests by passing machineWith one entry per
// program. Each entry pairs an optional winget outcome (.uninstall) with uninstall-registry data
// (.arp) and the files present on disk (.files).
QJsonObject uninstallMachine()
{
    // Parses a raw JSON literal into the array stored under .arp. Text that is not a JSON array
    // yields an empty array, because QJsonDocument::array() returns one for a parse failure or an
    // object.
    const auto arp = [](const char *json) {
        return QJsonDocument::fromJson(QByteArray(json)).array();
    };
    // Turns a list of Windows paths into the JSON array stored under .files. For example,
    // files({u"C:\\Custom\\remove.exe"_s}) gives ["C:\\Custom\\remove.exe"]. Each list here holds
    // just the executable its ARP entry names in uninstallString.
    const auto files = [](std::initializer_list<QString> paths) {
        QJsonArray array;
        for (const QString &path : paths)
            array.append(path);
        return array;
    };
    // Shared winget outcome: no removal and an uninstaller exit code of 1. Every entry but
    // Winget.App carries it; Winget.App sets neither .uninstall nor .arp and is left to the
    // fixture's defaults.
    const QJsonObject wingetFails{{u"removes"_s, false}, {u"uninstallerExitCode"_s, 1}};
    // The entries differ in their ARP data. Custom.Tool names its remover unquoted, with
    // silentArgs --purge. AnyDesk sits under the WOW6432Node hive, with a quoted installLocation
    // and an argument after the quoted path. Quiet.App has a quietUninstallString beside the plain
    // one. Msi.App sets windowsInstaller and lists no files. Stuck.App is an nsis entry whose
    // uninstaller sets leavesProgram.
    return machineWith({
        {.id = u"Custom.Tool"_s,
         .name = u"Custom Tool"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "CustomTool", "displayName": "Custom Tool",
                 "uninstallString": "C:\\Custom\\remove.exe",
                 "uninstaller": {"technology": "own", "silentArgs": ["--purge"]}}])"),
         .files = files({u"C:\\Custom\\remove.exe"_s})},
        {.id = u"AnyDesk.AnyDesk"_s,
         .name = u"AnyDesk"_s,
         .installedVersion = u"9.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"hive": "WOW6432Node", "key": "AnyDesk", "displayName": "AnyDesk",
                 "installLocation": "\"C:\\Apps\\AnyDesk\\\"",
                 "uninstallString": "\"C:\\Apps\\AnyDesk\\AnyDesk.exe\" --uninstall",
                 "uninstaller": {"technology": "anydesk"}}])"),
         .files = files({u"C:\\Apps\\AnyDesk\\AnyDesk.exe"_s})},
        {.id = u"Quiet.App"_s,
         .name = u"Quiet App"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "Quiet", "displayName": "Quiet App",
                 "uninstallString": "\"C:\\Program Files\\Quiet\\uninst.exe\"",
                 "quietUninstallString": "\"C:\\Program Files\\Quiet\\uninst.exe\" --mode unattended",
                 "uninstaller": {"technology": "own", "silentArgs": ["--mode", "unattended"]}}])"),
         .files = files({u"C:\\Program Files\\Quiet\\uninst.exe"_s})},
        {.id = u"Msi.App"_s,
         .name = u"Msi App"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "{11111111-2222-3333-4444-555555555555}",
                 "displayName": "Msi App", "windowsInstaller": 1,
                 "uninstallString": "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}",
                 "uninstaller": {"technology": "msi"}}])")},
        {.id = u"Inno.App"_s,
         .name = u"Inno App"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "Inno_is1", "displayName": "Inno App",
                 "innoAppPath": "C:\\Program Files\\Inno App",
                 "uninstallString": "\"C:\\Program Files\\Inno App\\unins000.exe\"",
                 "uninstaller": {"technology": "inno"}}])"),
         .files = files({u"C:\\Program Files\\Inno App\\unins000.exe"_s})},
        {.id = u"Winget.App"_s, .name = u"Winget App"_s, .installedVersion = u"1.0"_s},
        {.id = u"Nsis.App"_s,
         .name = u"Nsis App"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "Nsis App", "displayName": "Nsis App",
                 "uninstallString": "\"C:\\Program Files\\Nsis App\\uninstall.exe\"",
                 "uninstaller": {"technology": "nsis"}}])"),
         .files = files({u"C:\\Program Files\\Nsis App\\uninstall.exe"_s})},
        {.id = u"Stuck.App"_s,
         .name = u"Stuck App"_s,
         .installedVersion = u"1.0"_s,
         .uninstall = wingetFails,
         .arp = arp(R"([{"key": "Stuck App", "displayName": "Stuck App",
                 "uninstallString": "\"C:\\Program Files\\Stuck App\\uninstall.exe\"",
                 "uninstaller": {"technology": "nsis", "leavesProgram": true}}])"),
         .files = files({u"C:\\Program Files\\Stuck App\\uninstall.exe"_s})},
    });
}

} // namespace tolvane::test
