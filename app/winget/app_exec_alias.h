#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tolvane {

// An app execution alias: the reparse point (tag IO_REPARSE_TAG_APPEXECLINK) that a packaged
// app puts into %LOCALAPPDATA%\Microsoft\WindowsApps. Started, Windows runs `target` with the
// identity of the package it names.
struct AppExecAlias
{
    QString package;        // the package family name (or full name)
    QString appUserModelId; // "<family>!<app id>"
    QString target;         // the executable that runs
    QString appType;        // empty when the data ends before it
};

inline constexpr quint32 kAppExecLinkTag = 0x8000001B;

// The alias that the whole reparse buffer describes, as FSCTL_GET_REPARSE_POINT returns it:
// tag, data length, reserved (REPARSE_DATA_BUFFER's header), then version 3 and the
// NUL-terminated UTF-16LE strings package, app user model id, target and (optionally) app
// type. None for another tag, another version, a length that does not fit, or strings that
// are missing, unterminated or empty.
std::optional<AppExecAlias> parseAppExecAlias(QByteArrayView buffer);

// The same bytes, for the simulated machine and the tests: the inverse of the parser.
QByteArray appExecAliasBytes(const AppExecAlias &alias);

// How the alias named winget.exe measures against the App Installer's own.
enum class WingetAliasCheck {
    Verified,     // the App Installer's alias, its target under Program Files\WindowsApps
    Missing,      // no file there
    NotAnAlias,   // a file, but no readable app execution alias
    OtherPackage, // an alias of another package
    TargetOutside // the App Installer's name, but a target outside Program Files\WindowsApps
};

// The App Installer's package family, which the Store and winget itself use.
inline constexpr char16_t kAppInstallerFamily[] = u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe";

// Whether `alias` is the App Installer's: it names that package (its family name, or a full
// name of that family), an app of it, and a target inside `programFiles`\WindowsApps, the
// system's own folder of packages (no ".." or empty part to climb out). Letter case counts
// nowhere, as in Windows' own comparisons of these names and paths.
WingetAliasCheck checkWingetAlias(const AppExecAlias &alias, const QString &programFiles);

} // namespace tolvane
