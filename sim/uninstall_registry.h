#pragma once

#include "machine.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace winsim {

// One uninstall-registry entry of an installed package ("arp" in the machine file).
struct ArpRecord
{
    qsizetype packageIndex = -1;
    QJsonObject entry;
    // "HKLM", "WOW6432Node" or "HKCU": the entry's "hive", else the one its package's "scope"
    // installs into (a user-scope package's entries are the user's).
    QString hive;
};

// The registry's uninstall entries of every installed package, in the machine file's order.
QList<ArpRecord> installedArpEntries(const Machine &machine);

// The uninstall entries a registry script lists: key by key in the order the script names the
// three uninstall keys, within a key as the registry lists its subkeys; entries without a
// DisplayName are skipped, as both scripts skip them.
QList<ArpRecord> uninstallEntriesListedBy(const Machine &machine, const QString &script);

// The installed package whose "files" hold this Windows path (any case), or -1.
qsizetype packageOwningFile(const Machine &machine, const QString &windowsPath);

// What an uninstaller does once it knows whether it was told to be silent (the entry's
// "uninstaller" object, see README): silent, it removes the package (or, told to, leaves it)
// and exits with its code; otherwise it waits for a click until it is killed, or the user
// cancels (exit `defaultCancelCode` unless the entry names one).
qint64 actAsUninstaller(Machine &machine, const ArpRecord &record, bool silent,
                        qint64 defaultCancelCode);

// The first argument of a relaunched uninstaller's copy, whatever name it runs under.
inline constexpr char kFinishRemovalSwitch[] = "--winsim-finish-removal";
// The copy's work: after the given milliseconds, removes the package at the given index.
qint64 finishRemovalLater(const QStringList &args);

} // namespace winsim
