/*
 * Runs one PowerShell script that gathers uninstall entries, App Paths, Start-menu shortcuts,
 * Start apps and Appx packages, and turns its compressed JSON output into an Inventory.
 * loadInventory runs the shared preamble plus the script through runEncodedPowerShell. It throws
 * on a start failure or an unfinished run, and only after that does it hand stdout to
 * readInventory. readInventory trims and parses the output. It maps four top-level arrays to lists
 * of variant maps keyed by the script's short names, and the shortcuts to LnkEntry values with
 * three text fields.
 */
#include "launcher/inventory_loader.h"

#include "platform/powershell.h"
#include "platform/process_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// Every collection is forced into an array, so that one element, or none, still prints as
// an array. Method calls on a broken shortcut fail as a whole statement, which
// SilentlyContinue skips.
constexpr char16_t kInventoryScript[]
    = u"$arp=@();"
      u"foreach($k in 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
      u"'HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
      u"'HKCU:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall'){"
      u"Get-ChildItem $k|ForEach-Object{$v=Get-ItemProperty $_.PSPath;"
      u"if($v.DisplayName){$arp+=[pscustomobject]@{n=[string]$v.DisplayName;"
      u"i=[string]$v.DisplayIcon;l=[string]$v.InstallLocation;u=[string]$v.UninstallString}}}};"
      u"$ap=@();"
      u"foreach($k in 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths',"
      u"'HKCU:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths'){"
      u"Get-ChildItem $k|ForEach-Object{$v=(Get-ItemProperty $_.PSPath).'(default)';"
      u"if($v){$ap+=[pscustomobject]@{n=$_.PSChildName;p=([string]$v).Trim('\"')}}}};"
      u"$sh=New-Object -ComObject WScript.Shell;"
      u"$lnk=@();"
      u"foreach($d in \"$env:ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\","
      u"\"$env:APPDATA\\Microsoft\\Windows\\Start Menu\\Programs\"){"
      u"Get-ChildItem $d -Recurse -Filter *.lnk|ForEach-Object{"
      u"$lnk+=[pscustomobject]@{n=$_.BaseName;p=$_.FullName;"
      u"t=[string]$sh.CreateShortcut($_.FullName).TargetPath}}};"
      u"$sa=@(Get-StartApps|ForEach-Object{[pscustomobject]@{n=$_.Name;id=$_.AppID}});"
      u"$ax=@(Get-AppxPackage|ForEach-Object{[pscustomobject]@{f=$_.PackageFamilyName;"
      u"l=[string]$_.InstallLocation;n=$_.Name}});"
      u"[pscustomobject]@{arp=@($arp);ap=@($ap);lnk=@($lnk);sa=@($sa);ax=@($ax)}"
      u"|ConvertTo-Json -Depth 4 -Compress";

// Keeps only the object elements, in their order. A value that is not an array gives an empty
// list, because QJsonValue::toArray returns an empty array for it.
QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

QList<QVariantMap> recordsOf(const QJsonValue &value)
{
    QList<QVariantMap> records;
    for (const QJsonObject &object : objectsOf(value))
        records.append(object.toVariantMap());
    return records;
}

// A missing key or null gives the empty text; a value that is not text its textual form.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

QString inventoryScript()
{
    // Plain concatenation: the preamble text comes first and the inventory script follows with
    // nothing between them.
    return QString::fromUtf16(kPowerShellPreamble) + QString::fromUtf16(kInventoryScript);
}

Inventory readInventory(const QString &output)
{
    const QJsonDocument document = QJsonDocument::fromJson(trimScriptOutput(output).toUtf8());
    // Empty, malformed or array-shaped output all end here and give an Inventory whose five lists
    // are empty.
    if (!document.isObject())
        return {};
    const QJsonObject top = document.object();
    Inventory inventory{.uninstallEntries = recordsOf(top.value(u"arp")),
                        .appPaths = recordsOf(top.value(u"ap")),
                        .startApps = recordsOf(top.value(u"sa")),
                        .appxPackages = recordsOf(top.value(u"ax"))};
    // Shortcuts are read field by field rather than as variant maps. A shortcut without a "t" key
    // gets an empty linkTarget, which the resolver never treats as an .exe candidate.
    for (const QJsonObject &shortcut : objectsOf(top.value(u"lnk"))) {
        inventory.shortcuts.append({textOf(shortcut.value(u"n")), textOf(shortcut.value(u"p")),
                                    textOf(shortcut.value(u"t"))});
    }
    return inventory;
}

QCoro::Task<Inventory> loadInventory(std::chrono::milliseconds limit)
{
    const RunResult result = co_await runEncodedPowerShell(inventoryScript(), limit);
    // The start failure is checked first, so it surfaces as ProcessStartError with the runner's
    // message, apart from a timeout or an abnormal end.
    if (result.end == RunEnd::StartFailed)
        throw ProcessStartError(result.error.toStdString());
    if (!result.finished())
        throw std::runtime_error(
            runFailureText(u"the inventory script"_s, result, limit).toStdString());
    co_return readInventory(result.stdOut);
}

} // namespace tolvane
