// The uninstall-registry script: lists the subkeys of the uninstall keys it names, in the order
// it names them, and prints one compact JSON array of {k, n, u, q, l, m, i, h}. Only installed
// packages have registry entries; each key lists its subkeys in the registry's order, and subkeys
// without a DisplayName are skipped, as the script does.
#include "powershell_output.h"
#include "tools.h"
#include "uninstall_registry.h"

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

bool isArpScript(const QString &script)
{
    return script.contains(u"CurrentVersion\\Uninstall"_s, Qt::CaseInsensitive)
           && script.contains(u"PSChildName"_s, Qt::CaseInsensitive)
           && script.contains(u"'Inno Setup: App Path'"_s, Qt::CaseInsensitive)
           && script.contains(u"ConvertTo-Json"_s, Qt::CaseInsensitive);
}

// [int]$v.WindowsInstaller -eq 1
bool isWindowsInstaller(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : value.toDouble() == 1;
}

// Whether the script's objects carry the hive of their key ("h", as the script of today
// writes it); a script of before prints without it.
bool printsHive(const QString &script)
{
    return script.contains(u"h=$key.Substring(0,4)"_s, Qt::CaseInsensitive);
}

QString entryJson(const Machine &machine, const ArpRecord &record, bool withHive)
{
    const QJsonObject &entry = record.entry;
    const auto text = [&](const char16_t *key) {
        return psJsonString(machine.hostText(entry.value(key).toString()));
    };
    QList<PsJsonMember> members = {
        {u"k"_s, psJsonString(entry.value(u"key").toString())},
        {u"n"_s, text(u"displayName")},
        {u"u"_s, text(u"uninstallString")},
        {u"q"_s, text(u"quietUninstallString")},
        {u"l"_s, text(u"installLocation")},
        {u"m"_s, psJsonBool(isWindowsInstaller(entry.value(u"windowsInstaller")))},
        {u"i"_s, psJsonBool(!entry.value(u"innoAppPath").toString().isEmpty())},
    };
    if (withHive) {
        // $key.Substring(0,4): both machine keys begin "HKLM".
        const bool user = record.hive.compare(u"HKCU", Qt::CaseInsensitive) == 0;
        members.append({u"h"_s, psJsonString(user ? u"HKCU"_s : u"HKLM"_s)});
    }
    return psJsonObject(members);
}

} // namespace

std::optional<qint64> answerArpScript(Machine &machine, const QString &script)
{
    if (!isArpScript(script))
        return std::nullopt;
    QStringList elements;
    for (const ArpRecord &record : uninstallEntriesListedBy(machine, script))
        elements.append(entryJson(machine, record, printsHive(script)));
    printScriptOutput(machine, script, psJsonArray(elements));
    return 0;
}

} // namespace winsim
