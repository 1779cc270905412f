#pragma once

#include "uninstaller/arp_entry.h"
#include "uninstaller/uninstall_strategies.h"
#include "winget/winget.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tolvane {

// Removes one program through a chain of strategies, from the most specific to the most
// general: the user's own command, AnyDesk's own removal, the registry's quiet command or one
// built for the installer technology (Windows Installer, Inno Setup), winget's uninstall, and
// NSIS's silent switch. Commands taken from the user's registry hive, and winget's removal of
// a package found there, run with the desktop user's own token, never elevated. After each attempt
// it asks winget, every poll interval until the attempt's wait runs out, whether the package is
// still there; the first attempt after which winget really answers "absent" ends the chain. A check
// that fails is no answer. Every step is reported in Hebrew through onLine. Times come from the
// Winget's Timings; the whole chain is held to Timings::uninstallChainLimit: each run and each
// wait gets at most what is left of it, and once it is used up the chain stops (a check under
// way still ends, within its own limit).
//
// One object per removal: it is not reentrant. `winget` must outlive it.
class SmartUninstaller
{
public:
    // AnyDesk's default install folders, where it is looked for when the registry names none.
    static QStringList defaultAnyDeskLocations();

    explicit SmartUninstaller(Winget &winget,
                              QStringList anyDeskLocations = defaultAnyDeskLocations());

    // Completes with 0 when the program was confirmed gone after one of the attempts; otherwise
    // with winget's uninstall exit code, or 1 when winget reported success but the package is
    // still there, or kExitTimedOut when the chain's limit ended it (after a line that says
    // so). onLine and onProgress go unchanged to every streamed run.
    // Throws when PowerShell cannot be started (reading the registry) and whatever winget's
    // uninstall throws.
    QCoro::Task<qint64> uninstall(std::optional<QString> customCommand, QString id, QString name,
                                  LineHandler onLine, ProgressHandler onProgress);

    // The program's entry among `entries` (see matchArpEntry), using the name winget lists for
    // the id. Never throws.
    QCoro::Task<std::optional<ArpEntry>> findEntry(QString id, QString name,
                                                   QList<ArpEntry> entries);

private:
    // What is left of the chain's limit (zero once it is used up), and at most `limit`.
    std::chrono::milliseconds left(std::chrono::milliseconds limit) const;
    bool chainLimitReached() const { return left(std::chrono::milliseconds::max()) <= 0ms; }
    // Says that the chain stopped at its limit; its result.
    qint64 stopAtChainLimit();
    // Announces "[label] command" and runs it streamed at the streamed-run limit (or what is
    // left of the chain's); its exit code (kExitTimedOut at the limit), or -1 (after an error
    // line) when it could not start.
    QCoro::Task<qint64> runLine(UninstallCommand command);
    // True as soon as winget answers that the package is absent; false once `wait` is over.
    QCoro::Task<bool> gone(std::chrono::milliseconds wait);
    // Each strategy: true when the program was confirmed gone after it.
    QCoro::Task<bool> tryCustomCommand(QString commandLine);
    QCoro::Task<bool> tryAnyDesk(std::optional<ArpEntry> entry);
    QCoro::Task<bool> tryRegistry(ArpEntry entry);
    // winget's uninstall, with the desktop user's token for a package of the user's hive. When
    // winget refuses as administrator all the same (the entry was not found, or is the
    // machine's), it is run once more with that token. Its exit code.
    QCoro::Task<qint64> runWingetUninstall(std::optional<ArpEntry> entry);

    Winget &m_winget;
    QStringList m_anyDeskLocations;
    // The removal under way.
    std::chrono::steady_clock::time_point m_chainEnd;
    QString m_id;
    LineHandler m_onLine;
    ProgressHandler m_onProgress;
};

} // namespace tolvane
