#pragma once

#include "platform/process_runner.h"
#include "uninstaller/arp_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// The choices of the uninstall chain that depend only on the registry entry: which command each
// strategy starts. SmartUninstaller runs them.

// A command to start and the label its messages carry.
struct UninstallCommand
{
    QString label;
    QStringList command; // program first, as the messages show it
    CommandLine start;   // what is started (see commandLineOf)
    // The desktop user's own token for a command of the user's registry hive, never ours.
    RunToken token = RunToken::Own;
};

// Whose rights a command taken from this entry runs with: the desktop user's own for the
// user's hive (which the user can write without elevation), ours for the machine's.
RunToken tokenFor(const ArpEntry &entry);

// What starts a command line written for the Windows shell (a registry uninstall string, a
// user's own command) with `added` switches after it. On Windows its program and the rest of
// the line untouched, as a raw tail: splitting and quoting it again by other rules would change
// NSIS's "/D=" and "_?=" and arguments such as /arg="a b". Elsewhere its split form.
CommandLine commandLineOf(const QString &line, const QStringList &added = {});

// The first product code in braces ("{" 36 hexadecimal digits or hyphens "}") in the key name,
// else in the uninstall string.
std::optional<QString> productCode(const ArpEntry &entry);

// The one registry strategy for the entry, in this order of preference: its quiet command
// (Inno Setup's unins000.exe gets its silent switches added where missing), Windows Installer
// by product code, Inno Setup's uninstaller with its silent switches. None when no strategy fits
// or the uninstall string gives no program. Each runs with the entry's token (tokenFor).
std::optional<UninstallCommand> registryCommand(const ArpEntry &entry);

// NSIS's silent switch on the uninstall string, unless that is empty or calls msiexec.
std::optional<UninstallCommand> nsisCommand(const ArpEntry &entry);

// Where AnyDesk's own executable may be, in order: in the entry's install folder, the program
// of its uninstall string, then the well-known locations.
QStringList anyDeskCandidates(const std::optional<ArpEntry> &entry,
                              const QStringList &wellKnownLocations);

// The registry entry of a program: the one named exactly as winget lists it, or the only one
// whose name begins with what is left of a name winget cut short with "…"; else the only one
// whose name contains the list name (any case).
std::optional<ArpEntry> matchArpEntry(const QList<ArpEntry> &entries,
                                      const std::optional<QString> &wingetName,
                                      const QString &listName);

// A command as shown in the messages: elements joined with blanks, those with a blank quoted.
QString displayCommand(const QStringList &command);

} // namespace tolvane
