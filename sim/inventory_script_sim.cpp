// The program-inventory script: uninstall entries, App Paths, Start-menu shortcuts, Start apps
// and Appx packages of the installed packages, printed as one compact JSON object
// {"arp","ap","lnk","sa","ax"} whose members are always arrays. Registry keys list their
// subkeys sorted by name; Get-ChildItem -Recurse lists a folder's shortcuts before those of its
// subfolders; Get-StartApps lists by name; Get-AppxPackage in the machine file's order.
#include "powershell_output.h"
#include "tools.h"
#include "uninstall_registry.h"

#include <QJsonArray>

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

const QString kStartMenu = u"\\Microsoft\\Windows\\Start Menu\\Programs"_s;
// Where $env:ProgramData and $env:APPDATA point on the simulated machine.
const QString kProgramData = u"C:\\ProgramData"_s;
const QString kAppData = u"C:\\Users\\User\\AppData\\Roaming"_s;

// The script is recognised only when all four of these names appear in it, in any case. Any other
// script gets std::nullopt from answerInventoryScript.
bool isInventoryScript(const QString &script)
{
    return script.contains(u"Get-StartApps"_s, Qt::CaseInsensitive)
           && script.contains(u"Get-AppxPackage"_s, Qt::CaseInsensitive)
           && script.contains(u"CreateShortcut"_s, Qt::CaseInsensitive)
           && script.contains(u"ConvertTo-Json"_s, Qt::CaseInsensitive);
}

bool lessIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The entries of one kind ("appPaths", "shortcuts", …) of every installed package.
QList<QJsonObject> installedEntries(const Machine &machine, const QString &kind)
{
    QList<QJsonObject> entries;
    // A package counts as installed when it has an "installed" member, whatever its value. Entries
    // keep package order, then their order within the package.
    for (const QJsonValue &package : machine.packages()) {
        if (!package.toObject().contains(u"installed"))
            continue;
        for (const QJsonValue &entry : package.toObject().value(kind).toArray())
            entries.append(entry.toObject());
    }
    return entries;
}

// Looks up the key and maps any drive path in it to the host path through hostText. A missing key
// gives an empty string, which hostText returns unchanged.
QString text(const Machine &machine, const QJsonObject &entry, const char16_t *key)
{
    return machine.hostText(entry.value(key).toString());
}

QStringList uninstallEntries(const Machine &machine, const QString &script)
{
    QStringList elements;
    for (const ArpRecord &record : uninstallEntriesListedBy(machine, script)) {
        const QJsonObject &entry = record.entry;
        // Which entries appear, and in what order, is left to uninstallEntriesListedBy. Here each
        // one is cut to the short members n, i, l and u.
        elements.append(psJsonObject({
            {u"n"_s, psJsonString(text(machine, entry, u"displayName"))},
            {u"i"_s, psJsonString(text(machine, entry, u"displayIcon"))},
            {u"l"_s, psJsonString(text(machine, entry, u"installLocation"))},
            {u"u"_s, psJsonString(text(machine, entry, u"uninstallString"))},
        }));
    }
    return elements;
}

// "appPaths": [{"hive": "HKLM"|"HKCU", "name": "x.exe", "path": the default value}]
QStringList appPaths(const Machine &machine, const QString &script)
{
    static const QString appPathsKey = u"\\Microsoft\\Windows\\CurrentVersion\\App Paths'"_s;
    // Only the hives that placesNamedIn returns for this script are walked, in the order it
    // returns them. Its second texts join the hive's root to the shared key text, closing quote
    // included.
    const QList<ScriptPlace> hives
        = placesNamedIn(script, {{u"HKLM"_s, u"HKLM:\\SOFTWARE"_s + appPathsKey},
                                 {u"HKCU"_s, u"HKCU:\\SOFTWARE"_s + appPathsKey}});
    const QList<QJsonObject> all = installedEntries(machine, u"appPaths"_s);
    QStringList elements;
    for (const ScriptPlace &hive : hives) {
        QList<QJsonObject> subkeys;
        for (const QJsonObject &entry : all) {
            // An entry without "hive" belongs to HKLM, and the hive name is compared in any case.
            if (entry.value(u"hive").toString(u"HKLM"_s).compare(hive.name, Qt::CaseInsensitive)
                == 0)
                subkeys.append(entry);
        }
        // The sort is stable, so entries that registryOrder does not tell apart keep their package
        // order.
        std::stable_sort(subkeys.begin(), subkeys.end(), [](const auto &a, const auto &b) {
            return registryOrder(a.value(u"name").toString(), b.value(u"name").toString());
        });
        for (const QJsonObject &entry : std::as_const(subkeys)) {
            const QString path = text(machine, entry, u"path");
            if (path.isEmpty())
                continue; // no default value: the script skips the key
            // Every leading and trailing double quote is stripped after the path is mapped. For
            // example, "\"C:\\a b\\x.exe\"" becomes <root>/C/a b/x.exe with no quotes left.
            QString trimmed = path;
            while (trimmed.startsWith(u'"'))
                trimmed.remove(0, 1);
            while (trimmed.endsWith(u'"'))
                trimmed.chop(1);
            elements.append(psJsonObject({{u"n"_s, psJsonString(entry.value(u"name").toString())},
                                          {u"p"_s, psJsonString(trimmed)}}));
        }
    }
    return elements;
}

// Get-ChildItem -Recurse: the matching files of a folder, then each subfolder's, by name.
bool walkedBefore(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'\\');
    const QStringList right = b.split(u'\\');
    // The segments are walked in step. At the first depth where one path ends and the other goes
    // on, the file comes first. For example, "Zed.lnk" comes before "App\\A.lnk", and "App\\A.lnk"
    // comes before "App\\B.lnk".
    for (qsizetype i = 0; i < left.size() && i < right.size(); ++i) {
        const bool leftIsFile = i == left.size() - 1;
        const bool rightIsFile = i == right.size() - 1;
        if (leftIsFile != rightIsFile)
            return leftIsFile;
        const int order = left.at(i).compare(right.at(i), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
    }
    // All shared segments are equal, so the shorter path comes first. Identical paths give false,
    // as a strict order needs.
    return left.size() < right.size();
}

// "shortcuts": [{"folder": "common"|"user", "path": "Sub\\Name.lnk", "target": "C:\\…"}]; the
// .lnk file must exist on the drive (listed in the package's "files") to be found.
QStringList shortcuts(const Machine &machine, const QString &script)
{
    const QList<ScriptPlace> folders
        = placesNamedIn(script, {{u"common"_s, u"$env:ProgramData"_s + kStartMenu},
                                 {u"user"_s, u"$env:APPDATA"_s + kStartMenu}});
    const QList<QJsonObject> all = installedEntries(machine, u"shortcuts"_s);
    QStringList elements;
    for (const ScriptPlace &folder : folders) {
        // The root uses the machine's fixed ProgramData or APPDATA folder, not the script's
        // variable. Any folder name other than "common" maps to AppData.
        const QString root = (folder.name == u"common"_s ? kProgramData : kAppData) + kStartMenu;
        QList<QJsonObject> found;
        for (const QJsonObject &entry : all) {
            const QString relative = entry.value(u"path").toString();
            // An entry without "folder" counts as common, and the folder name must match in case.
            // The .lnk file is checked with Machine::exists, so an empty shortcut file on the
            // drive is enough to be found.
            if (entry.value(u"folder").toString(u"common"_s) == folder.name
                && relative.endsWith(u".lnk"_s, Qt::CaseInsensitive)
                && Machine::exists(machine.hostText(root + u'\\' + relative)))
                found.append(entry);
        }
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
            return walkedBefore(a.value(u"path").toString(), b.value(u"path").toString());
        });
        for (const QJsonObject &entry : std::as_const(found)) {
            const QString relative = entry.value(u"path").toString();
            // The name is the file name without its last extension. For example, "Sub\\My App.lnk"
            // gives "My App", while "p" carries the full host path of the .lnk.
            const QString fileName = relative.section(u'\\', -1);
            elements.append(psJsonObject({
                {u"n"_s, psJsonString(fileName.left(fileName.lastIndexOf(u'.')))},
                {u"p"_s, psJsonString(machine.hostText(root + u'\\' + relative))},
                {u"t"_s, psJsonString(text(machine, entry, u"target"))},
            }));
        }
    }
    return elements;
}

// "startApps": [{"name": "…", "appId": "…"}]
QStringList startApps(const Machine &machine)
{
    QList<QJsonObject> all = installedEntries(machine, u"startApps"_s);
    // The sort is case-blind and stable, so "alpha" sorts before "Beta", and equal names keep
    // package order.
    std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return lessIgnoringCase(a.value(u"name").toString(), b.value(u"name").toString());
    });
    QStringList elements;
    for (const QJsonObject &entry : std::as_const(all)) {
        elements.append(psJsonObject({{u"n"_s, psJsonString(entry.value(u"name").toString())},
                                      {u"id"_s, psJsonString(entry.value(u"appId").toString())}}));
    }
    return elements;
}

// "appx": [{"familyName": "…", "installLocation": "C:\\…", "name": "…"}]
QStringList appxPackages(const Machine &machine)
{
    QStringList elements;
    // Appx entries are not sorted, so they follow the machine file's package order.
    for (const QJsonObject &entry : installedEntries(machine, u"appx"_s)) {
        elements.append(psJsonObject({
            {u"f"_s, psJsonString(entry.value(u"familyName").toString())},
            {u"l"_s, psJsonString(text(machine, entry, u"installLocation"))},
            {u"n"_s, psJsonString(entry.value(u"name").toString())},
        }));
    }
    return elements;
}

} // namespace

std::optional<qint64> answerInventoryScript(Machine &machine, const QString &script)
{
    if (!isInventoryScript(script))
        return std::nullopt;
    // The five lists are built in this order, each from the current machine. They go out as one
    // object through printScriptOutput.
    printScriptOutput(machine, script,
                      psJsonObject({{u"arp"_s, psJsonArray(uninstallEntries(machine, script))},
                                    {u"ap"_s, psJsonArray(appPaths(machine, script))},
                                    {u"lnk"_s, psJsonArray(shortcuts(machine, script))},
                                    {u"sa"_s, psJsonArray(startApps(machine))},
                                    {u"ax"_s, psJsonArray(appxPackages(machine))}}));
    // Exit code 0 is reported whenever the script was recognised, however many entries were found.
    return 0;
}

} // namespace winsim
