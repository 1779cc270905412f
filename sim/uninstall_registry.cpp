/*
 * Reads and changes the uninstall-registry view of the simulated machine's packages.
 * installedArpEntries flattens every installed package's "arp" entries together with their package
 * index and hive; uninstallEntriesListedBy filters and orders them for a script, and
 * actAsUninstaller uses a record's index to uninstall its package. Uninstalling drops only the
 * package's "installed" member, so the package stays in the array. A delayed removal is left to a
 * detached copy of the program, which reloads the machine before changing it.
 */
#include "uninstall_registry.h"

#include "console.h"
#include "powershell_output.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

void removePackage(Machine &machine, qsizetype index)
{
    // The index is a position in the "packages" array; the changed package and the array are
    // written back, so later reads see it as not installed.
    machine.update([index](QJsonObject &data) {
        QJsonArray packages = data.value(u"packages").toArray();
        QJsonObject package = packages.at(index).toObject();
        package.remove(u"installed"_s);
        packages.replace(index, package);
        data.insert(u"packages"_s, packages);
    });
}

// NSIS uninstallers copy themselves to the temporary folder, start the copy and exit at once,
// so the program disappears only after the uninstaller the caller waited for has ended. The
// copy is winsim again, started detached with its streams on the null device, that runs
// finishRemovalLater.
[[noreturn]] void removeFromACopy(qsizetype index, int afterMs)
{
    QProcess copy;
    copy.setProgram(QCoreApplication::applicationFilePath());
    // The copy gets the switch, the package index and the delay, e.g. "--winsim-finish-removal 3
    // 2000"; finishRemovalLater reads them back in that order.
    copy.setArguments({QString::fromLatin1(kFinishRemovalSwitch), QString::number(index),
                       QString::number(afterMs)});
    copy.setStandardInputFile(QProcess::nullDevice());
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the copy outlives this process, which exits with 0 at once while the package is
    // still installed.
    copy.startDetached();
    exitWith(0);
}

} // namespace

qint64 finishRemovalLater(const QStringList &args)
{
    // Missing or non-numeric arguments read as 0.
    const qsizetype index = args.value(0).toLongLong();
    sleepMs(args.value(1).toInt());
    Machine machine = Machine::load();
    // The copy is a separate process and must load the machine itself; with no state file nothing
    // is removed and it still exits with 0.
    if (!machine.stateFile().isEmpty() && QFileInfo::exists(machine.stateFile()))
        removePackage(machine, index); // the machine may be gone by now
    return 0;
}

QList<ArpRecord> installedArpEntries(const Machine &machine)
{
    QList<ArpRecord> records;
    const QJsonArray packages = machine.packages();
    for (qsizetype i = 0; i < packages.size(); ++i) {
        const QJsonObject package = packages.at(i).toObject();
        if (!package.contains(u"installed"))
            continue;
        // A package whose scope is "user" puts hive-less entries under HKCU; any other scope, or
        // none, gives HKLM.
        const QString scopeHive
            = package.value(u"scope").toString() == u"user" ? u"HKCU"_s : u"HKLM"_s;
        for (const QJsonValue &value : package.value(u"arp").toArray()) {
            const QJsonObject entry = value.toObject();
            records.append({i, entry, entry.value(u"hive").toString(scopeHive)});
        }
    }
    return records;
}

QList<ArpRecord> uninstallEntriesListedBy(const Machine &machine, const QString &script)
{
    // The closing quote ends each needle, so a quoted path that goes on past the Uninstall key
    // does not count as naming it.
    static const QString uninstall = u"\\Microsoft\\Windows\\CurrentVersion\\Uninstall'"_s;
    const QList<ScriptPlace> keys
        = placesNamedIn(script, {{u"HKLM"_s, u"HKLM:\\SOFTWARE"_s + uninstall},
                                 {u"WOW6432Node"_s, u"HKLM:\\SOFTWARE\\WOW6432Node"_s + uninstall},
                                 {u"HKCU"_s, u"HKCU:\\SOFTWARE"_s + uninstall}});
    const QList<ArpRecord> records = installedArpEntries(machine);
    QList<ArpRecord> listed;
    for (const ScriptPlace &key : keys) {
        QList<ArpRecord> subkeys;
        for (const ArpRecord &record : records) {
            // Hive names compare ignoring case; an entry with an empty or missing displayName is
            // left out.
            if (record.hive.compare(key.name, Qt::CaseInsensitive) == 0
                && !record.entry.value(u"displayName").toString().isEmpty())
                subkeys.append(record);
        }
        // Stable, so two entries whose keys are equal ignoring case keep the machine file's order.
        std::stable_sort(subkeys.begin(), subkeys.end(), [](const auto &a, const auto &b) {
            return registryOrder(a.entry.value(u"key").toString(),
                                 b.entry.value(u"key").toString());
        });
        // Keys are appended in script order, so a script naming HKCU then HKLM gets every HKCU
        // entry first; an unnamed key adds nothing.
        listed += subkeys;
    }
    return listed;
}

qsizetype packageOwningFile(const Machine &machine, const QString &windowsPath)
{
    const QJsonArray packages = machine.packages();
    for (qsizetype i = 0; i < packages.size(); ++i) {
        const QJsonObject package = packages.at(i).toObject();
        if (!package.contains(u"installed"))
            continue;
        for (const QJsonValue &file : package.value(u"files").toArray()) {
            // When several installed packages list the same path, the first in file order wins.
            if (file.toString().compare(windowsPath, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

qint64 actAsUninstaller(Machine &machine, const ArpRecord &record, bool silent,
                        qint64 defaultCancelCode)
{
    const QJsonObject how = record.entry.value(u"uninstaller").toObject();
    if (!silent) {
        // Only an explicit "cancel" returns at once; cancelCode is read as a JSON number, falling
        // back to defaultCancelCode.
        if (how.value(u"withoutSilent").toString() == u"cancel")
            return qint64(how.value(u"cancelCode").toDouble(double(defaultCancelCode)));
        for (;;)
            sleepMs(1000); // a dialog waits for a click that never comes
    }
    // A zero, negative or missing runMs skips the wait.
    if (const int ms = how.value(u"runMs").toInt(); ms > 0)
        sleepMs(ms);
    const qint64 code = qint64(how.value(u"exitCode").toDouble(0));
    if (how.value(u"leavesProgram").toBool())
        return code;
    // removeFromACopy never returns, so with relaunchMs the removal below is left to the copy,
    // which does it after the delay.
    if (how.contains(u"relaunchMs"))
        removeFromACopy(record.packageIndex, how.value(u"relaunchMs").toInt());
    removePackage(machine, record.packageIndex);
    return code;
}

} // namespace winsim
