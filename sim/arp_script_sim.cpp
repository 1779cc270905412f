// The uninstall-registry script: lists the subkeys of the uninstall keys it names, in the order
// it names them, and prints one compact JSON array of {k, n, u, q, l, m, i}. Only installed
// packages have registry entries; each key lists its subkeys in the registry's order, and subkeys
// without a DisplayName are skipped, as the script does.
#include "powershell_output.h"
#include "tools.h"
#include "uninstall_registry.h"

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

struct Hive
{
    QString name;    // "hive" in the machine file
    QString keyPath; // as a script names it
};

const QList<Hive> &hives()
{
    static const QList<Hive> all = {
        {u"HKLM"_s, u"HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"_s},
        {u"WOW6432Node"_s,
         u"HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"_s},
        {u"HKCU"_s, u"HKCU:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"_s},
    };
    return all;
}

bool isArpScript(const QString &script)
{
    return script.contains(u"CurrentVersion\\Uninstall"_s, Qt::CaseInsensitive)
           && script.contains(u"PSChildName"_s, Qt::CaseInsensitive)
           && script.contains(u"'Inno Setup: App Path'"_s, Qt::CaseInsensitive)
           && script.contains(u"ConvertTo-Json"_s, Qt::CaseInsensitive);
}

// The hives the script reads, in its order. A key path ends at its closing quote, so the
// 64-bit key is not found inside the WOW6432Node one.
QList<Hive> hivesIn(const QString &script)
{
    QList<std::pair<qsizetype, Hive>> found;
    for (const Hive &hive : hives()) {
        const qsizetype at = script.indexOf(hive.keyPath + u'\'', 0, Qt::CaseInsensitive);
        if (at >= 0)
            found.append({at, hive});
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Hive> ordered;
    for (const auto &[at, hive] : found)
        ordered.append(hive);
    return ordered;
}

// [int]$v.WindowsInstaller -eq 1
bool isWindowsInstaller(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : value.toDouble() == 1;
}

QString entryJson(const Machine &machine, const QJsonObject &entry)
{
    const auto text = [&](const char16_t *key) {
        return psJsonString(machine.hostText(entry.value(key).toString()));
    };
    return psJsonObject({
        {u"k"_s, psJsonString(entry.value(u"key").toString())},
        {u"n"_s, text(u"displayName")},
        {u"u"_s, text(u"uninstallString")},
        {u"q"_s, text(u"quietUninstallString")},
        {u"l"_s, text(u"installLocation")},
        {u"m"_s, psJsonBool(isWindowsInstaller(entry.value(u"windowsInstaller")))},
        {u"i"_s, psJsonBool(!entry.value(u"innoAppPath").toString().isEmpty())},
    });
}

} // namespace

std::optional<qint64> answerArpScript(Machine &machine, const QString &script)
{
    if (!isArpScript(script))
        return std::nullopt;
    const QList<ArpRecord> records = installedArpEntries(machine);
    QStringList elements;
    for (const Hive &hive : hivesIn(script)) {
        QList<QJsonObject> subkeys;
        for (const ArpRecord &record : records) {
            if (record.entry.value(u"hive").toString(u"HKLM"_s).compare(hive.name,
                                                                        Qt::CaseInsensitive)
                == 0)
                subkeys.append(record.entry);
        }
        // The registry keeps subkeys ordered by their upper-case names.
        std::stable_sort(subkeys.begin(), subkeys.end(), [](const auto &a, const auto &b) {
            return a.value(u"key").toString().toUpper() < b.value(u"key").toString().toUpper();
        });
        for (const QJsonObject &entry : subkeys) {
            if (!entry.value(u"displayName").toString().isEmpty())
                elements.append(entryJson(machine, entry));
        }
    }
    printScriptOutput(machine, script, psJsonArray(elements));
    return 0;
}

} // namespace winsim
