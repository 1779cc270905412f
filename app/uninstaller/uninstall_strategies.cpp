/*
 * Chooses the command each uninstall strategy starts, from one registry entry alone, without
 * starting anything. registryCommand prefers the quiet string, then msiexec by product code, then
 * Inno Setup's uninstaller. nsisCommand and anyDeskCandidates serve the later and special steps,
 * and matchArpEntry picks the entry. Each command is built twice: a split list for the messages
 * and a CommandLine for starting, which on Windows keeps the line's own tail.
 */
#include "uninstaller/uninstall_strategies.h"

#include "platform/paths.h"
#include "platform/system_tools.h"
#include "uninstaller/split_uninstall_command.h"

#include <QRegularExpression>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

const QStringList &innoSilentSwitches()
{
    static const QStringList switches{u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s};
    return switches;
}

// Inno Setup installs its uninstaller as unins000.exe, unins001.exe, …
bool isInnoUninstaller(const QString &text)
{
    static const QRegularExpression unins(uR"(unins\d{3}\.exe)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(unins);
}

bool callsMsiexec(const ArpEntry &entry)
{
    // Any mention in any case counts, for example "MsiExec.exe /X{…}".
    return entry.uninstallString.contains(u"msiexec"_s, Qt::CaseInsensitive);
}

// Exactly one entry passing `test`, or none.
template<typename Test>
std::optional<ArpEntry> onlyOne(const QList<ArpEntry> &entries, Test test)
{
    std::optional<ArpEntry> found;
    for (const ArpEntry &entry : entries) {
        if (!test(entry))
            continue;
        // A second match returns none at once, so an ambiguous test never picks an entry.
        if (found)
            return std::nullopt;
        found = entry;
    }
    return found;
}

} // namespace

std::optional<QString> productCode(const ArpEntry &entry)
{
    // Hyphens count toward the 36, so a standard GUID of 32 digits and 4 hyphens fits. The key
    // name is searched first because it comes first in the joined text.
    static const QRegularExpression code(uR"(\{[0-9A-Fa-f\-]{36}\})"_s);
    const QRegularExpressionMatch match = code.match(entry.keyName + u' ' + entry.uninstallString);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured();
}

RunToken tokenFor(const ArpEntry &entry)
{
    return entry.hive == RegistryHive::User ? RunToken::DesktopUser : RunToken::Own;
}

CommandLine commandLineOf(const QString &line, const QStringList &added)
{
#ifdef Q_OS_WIN
    const ProgramAndTail part = splitProgram(line);
    QStringList tail = added;
    // The trimmed tail comes first and the added switches follow after one blank, so a tail "/x"
    // with "/S" added gives "/x /S".
    if (!part.tail.isEmpty())
        tail.prepend(part.tail);
    return CommandLine{.program = part.program, .rawTail = tail.join(u' ')};
#else
    const QStringList split = splitUninstallCommand(line);
    // value(0) gives an empty program when the line is blank.
    return CommandLine{.program = split.value(0), .arguments = split.mid(1) + added};
#endif
}

std::optional<UninstallCommand> registryCommand(const ArpEntry &entry)
{
    if (!entry.quietUninstallString.trimmed().isEmpty()) {
        QStringList command = splitUninstallCommand(entry.quietUninstallString);
        QStringList added;
        // The list is never empty here, because a non-blank string always yields at least its
        // program.
        if (isInnoUninstaller(command.first())) {
            for (const QString &flag : innoSilentSwitches()) {
                // The comparison ignores case, so an existing /verysilent is not added a second
                // time.
                if (!command.contains(flag, Qt::CaseInsensitive))
                    added.append(flag);
            }
        }
        return UninstallCommand{u"QuietUninstallString"_s, command + added,
                                commandLineOf(entry.quietUninstallString, added), tokenFor(entry)};
    }
    const std::optional<QString> code = productCode(entry);
    // Both are needed: an installer hint and a braced code. An entry flagged as Windows Installer
    // but without a code falls through to the Inno test.
    if ((entry.windowsInstaller || callsMsiexec(entry)) && code) {
        const QStringList arguments{u"/x"_s, *code, u"/qn"_s, u"/norestart"_s};
        return UninstallCommand{
            u"MSI"_s, QStringList{u"msiexec.exe"_s} + arguments,
            CommandLine{.program = systemToolPath(SystemTool::Msiexec), .arguments = arguments},
            // A product the user registered (per-user) is the user's to remove: its uninstall
            // actions must not get our rights either.
            tokenFor(entry)};
    }
    if (entry.innoSetup || isInnoUninstaller(entry.uninstallString)) {
        // An Inno entry without an uninstall string has nothing to start: the switches alone
        // would be taken for the program.
        const QStringList command = splitUninstallCommand(entry.uninstallString);
        if (command.isEmpty())
            return std::nullopt;
        return UninstallCommand{u"Inno"_s, command + innoSilentSwitches(),
                                commandLineOf(entry.uninstallString, innoSilentSwitches()),
                                tokenFor(entry)};
    }
    return std::nullopt;
}

std::optional<UninstallCommand> nsisCommand(const ArpEntry &entry)
{
    if (entry.uninstallString.isEmpty() || callsMsiexec(entry))
        return std::nullopt;
    const QStringList command = splitUninstallCommand(entry.uninstallString);
    if (command.isEmpty())
        return std::nullopt; // blanks only: "/S" alone is no program
    const QStringList silent{u"/S"_s};
    return UninstallCommand{u"NSIS"_s, command + silent,
                            commandLineOf(entry.uninstallString, silent), tokenFor(entry)};
}

QStringList anyDeskCandidates(const std::optional<ArpEntry> &entry,
                              const QStringList &wellKnownLocations)
{
    QStringList candidates;
    if (entry && !entry->installLocation.isEmpty()) {
        QString folder = entry->installLocation;
        // Quotes around the folder are stripped before the file name is joined to it.
        folder.remove(u'"');
        candidates.append(pathInFolder(folder, u"AnyDesk.exe"_s));
    }
    if (entry && !entry->uninstallString.isEmpty()) {
        const QStringList command = splitUninstallCommand(entry->uninstallString);
        if (!command.isEmpty())
            candidates.append(command.first());
    }
    // Paths from the entry come first. Duplicates are not removed, and they do not change which
    // existing file is found first.
    return candidates + wellKnownLocations;
}

std::optional<ArpEntry> matchArpEntry(const QList<ArpEntry> &entries,
                                      const std::optional<QString> &wingetName,
                                      const QString &listName)
{
    if (wingetName && !wingetName->isEmpty()) {
        for (const ArpEntry &entry : entries) {
            // An exact, case-sensitive match. The first such entry in the list's order wins.
            if (entry.displayName == *wingetName)
                return entry;
        }
        // winget ends a name it cut to fit its column with "…".
        if (wingetName->endsWith(QChar(0x2026))) {
            // chopped(1) drops the ellipsis. The prefix match is case-sensitive and must be
            // unique.
            const QString prefix = wingetName->chopped(1);
            if (auto entry = onlyOne(
                    entries, [&](const ArpEntry &e) { return e.displayName.startsWith(prefix); }))
                return entry;
        }
    }
    // This fallback also runs when the exact and prefix searches find nothing or winget gave no
    // name.
    const QString lowerName = listName.toLower();
    return onlyOne(entries,
                   [&](const ArpEntry &e) { return e.displayName.toLower().contains(lowerName); });
}

QString displayCommand(const QStringList &command)
{
    QStringList shown;
    for (const QString &part : command)
        shown.append(part.contains(u' ') ? u'"' + part + u'"' : part);
    return shown.join(u' ');
}

} // namespace tolvane
