#pragma once

#include "machine.h"
#include "winget_progress.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace winsim {

// winget's own exit codes (AppInstallerErrors.h).
inline constexpr qint64 kInvalidArguments = 0x8A150002;
inline constexpr qint64 kInstallerFailed = 0x8A150006; // SHELLEXEC_INSTALL_FAILED
inline constexpr qint64 kHashMismatch = 0x8A150011;
inline constexpr qint64 kNoApplicationsFound = 0x8A150014;
inline constexpr qint64 kUpdateNotApplicable = 0x8A15002B;
inline constexpr qint64 kUninstallFailed = 0x8A150030; // EXEC_UNINSTALL_COMMAND_FAILED
inline constexpr qint64 kPackageAlreadyInstalled = 0x8A150061;
inline constexpr qint64 kAdminContextActionProhibited = 0x8A15007D;
inline constexpr qint64 kInstallInProgress = 0x8A150102;
inline constexpr qint64 kRebootRequiredToFinish = 0x8A150109;
inline constexpr qint64 kCancelledByUser = 0x8A15010C;

// One command's arguments: named values, flags and the positional query.
struct WingetArgs
{
    QHash<QString, QString> values; // by the option's long name, without dashes
    QSet<QString> flags;
    QString query;
    QString unknown; // the first argument winget would not recognise
};

// `valueOptions`/`flagOptions`: long names; "-x" short names are mapped by the caller's table.
WingetArgs parseArgs(const QStringList &args, const QHash<QString, QString> &shortNames,
                     const QSet<QString> &valueOptions, const QSet<QString> &flagOptions);
// What winget prints for an argument it does not know; returns its exit code.
qint64 rejectArgument(const QString &argument);

// "winget": {"version"} of the machine file, and its era ("classic" before 1.29).
QString wingetVersion(const Machine &machine);
bool classicEra(const Machine &machine);
// A code from the machine file: a number or a text "0x…" / decimal.
qint64 codeValue(const QJsonValue &value, qint64 fallback);
// The indefinite source-opening step before a table ("winget": {"openMs"}).
void openSources(const Machine &machine, const WingetConsole &console);

qint64 runList(Machine &machine, const QStringList &args);
qint64 runSearch(Machine &machine, const QStringList &args);
qint64 runExport(Machine &machine, const QStringList &args);
qint64 runInstall(Machine &machine, const QStringList &args);
qint64 runUninstall(Machine &machine, const QStringList &args);
qint64 runSource(Machine &machine, const QStringList &args);

} // namespace winsim
