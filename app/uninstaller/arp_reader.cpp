#include "uninstaller/arp_reader.h"

#include "platform/powershell.h"
#include "platform/process_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// Any JSON value as the text the entry keeps: null or missing is empty, a text is itself,
// anything else its textual form.
QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        return value.toVariant().toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

bool isTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// "h" names the hive the script found the entry in. Output of a script that did not print it
// comes from the machine keys only as far as anyone can tell: it reads as the machine's.
RegistryHive hiveOf(const QJsonValue &value)
{
    return value.toString().compare(u"HKCU"_s, Qt::CaseInsensitive) == 0 ? RegistryHive::User
                                                                         : RegistryHive::Machine;
}

} // namespace

QString arpScript()
{
    // Registry values are cast in PowerShell so that a missing one gives "" or false, and the
    // array is forced with @() so that one entry, or none, still prints as an array.
    // -LiteralPath: a key name may hold "[" or "]", which -Path would take as wildcards.
    return QString::fromUtf16(kPowerShellPreamble) + uR"(
$keys=@('HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall','HKLM:\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall','HKCU:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall')
$out=@()
foreach($key in $keys){
foreach($sub in Get-ChildItem -Path $key){
$v=Get-ItemProperty -LiteralPath $sub.PSPath
if(-not $v.DisplayName){continue}
$out+=[pscustomobject]@{k=$sub.PSChildName;n=[string]$v.DisplayName;u=[string]$v.UninstallString;q=[string]$v.QuietUninstallString;l=[string]$v.InstallLocation;m=([int]$v.WindowsInstaller -eq 1);i=[bool]$v.'Inno Setup: App Path';h=$key.Substring(0,4)}
}
}
ConvertTo-Json -InputObject @($out) -Compress
)"_s;
}

QList<ArpEntry> parseArpOutput(const QString &output)
{
    const QString text = trimScriptOutput(output);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QList<ArpEntry> entries;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return {};
        const QJsonObject o = element.toObject();
        entries.append({.keyName = textOf(o.value(u"k")),
                        .displayName = textOf(o.value(u"n")),
                        .uninstallString = textOf(o.value(u"u")),
                        .quietUninstallString = textOf(o.value(u"q")),
                        .installLocation = textOf(o.value(u"l")),
                        .windowsInstaller = isTrue(o.value(u"m")),
                        .innoSetup = isTrue(o.value(u"i")),
                        .hive = hiveOf(o.value(u"h"))});
    }
    return entries;
}

QCoro::Task<QList<ArpEntry>> readArp(std::chrono::milliseconds limit)
{
    const RunResult result = co_await runEncodedPowerShell(arpScript(), limit);
    if (result.end == RunEnd::StartFailed)
        throw ProcessStartError(result.error.toStdString());
    co_return parseArpOutput(result.stdOut);
}

} // namespace tolvane
