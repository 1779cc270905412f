// Executables of installed packages (links to winsim on the drive). One that an uninstall
// entry's command line names is that entry's uninstaller and acts by its technology; any other
// is a program of the package, which here starts and ends at once (AnyDesk.exe, which removes
// itself, aside).
#include "console.h"
#include "tools.h"
#include "uninstall_registry.h"

#include <QFileInfo>
#include <QJsonArray>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// Whether the uninstaller was told to remove without asking, by its technology's switches.
bool isSilentRun(const QJsonObject &how, const QStringList &args)
{
    const QString technology = how.value(u"technology").toString();
    if (technology == u"nsis")
        return args.contains(u"/S"_s, Qt::CaseSensitive); // NSIS switches are case-sensitive
    if (technology == u"inno")
        return args.contains(u"/VERYSILENT"_s, Qt::CaseInsensitive)
               || args.contains(u"/SILENT"_s, Qt::CaseInsensitive);
    if (technology == u"anydesk")
        return args.contains(u"--remove"_s, Qt::CaseSensitive)
               && args.contains(u"--silent"_s, Qt::CaseSensitive);
    // "own": the quiet command line's own switches, all of them
    const QJsonArray switches = how.value(u"silentArgs").toArray();
    for (const QJsonValue &s : switches) {
        if (!args.contains(s.toString(), Qt::CaseInsensitive))
            return false;
    }
    return !switches.isEmpty();
}

std::optional<ArpRecord> entryStartingThis(const Machine &machine, qsizetype package,
                                           const QString &windowsPath)
{
    for (const ArpRecord &record : installedArpEntries(machine)) {
        if (record.packageIndex != package)
            continue;
        const QJsonObject &e = record.entry;
        if (e.value(u"uninstallString").toString().contains(windowsPath, Qt::CaseInsensitive)
            || e.value(u"quietUninstallString")
                   .toString()
                   .contains(windowsPath, Qt::CaseInsensitive))
            return record;
    }
    return std::nullopt;
}

} // namespace

qint64 runInstalledProgram(Machine &machine, const QString &hostProgram, const QStringList &args)
{
    const QString windowsPath = machine.windowsPath(hostProgram);
    const qsizetype package = packageOwningFile(machine, windowsPath);
    if (package < 0) {
        printErrLine(u"%1: not simulated"_s.arg(hostProgram));
        return 1;
    }
    std::optional<ArpRecord> record = entryStartingThis(machine, package, windowsPath);
    // AnyDesk's removal is built into the program itself, registered or not.
    if (!record
        && QFileInfo(hostProgram).fileName().compare(u"AnyDesk.exe", Qt::CaseInsensitive) == 0)
        record = ArpRecord{
            package, QJsonObject{{u"uninstaller"_s, QJsonObject{{u"technology"_s, u"anydesk"_s}}}}};
    if (!record)
        return 0;
    const QJsonObject how = record->entry.value(u"uninstaller").toObject();
    if (how.value(u"technology").toString() == u"anydesk"
        && !args.contains(u"--remove"_s, Qt::CaseSensitive)
        && !args.contains(u"--uninstall"_s, Qt::CaseSensitive))
        return 0; // the remote-desktop program itself, not its removal
    return actAsUninstaller(machine, *record, isSilentRun(how, args), 1);
}

} // namespace winsim
