#pragma once

#include <QString>

#include <optional>

namespace tolvane {

// The launcher's name and path routines. All are pure text functions except `exists`.

// QString::toLower, quicker for the usual all-ASCII text.
QString lowerCased(const QString &text);
// Whether `text` lower-cased begins with `prefix` lower-cased, without copying ASCII texts.
bool lowerCasedStartsWith(const QString &text, const QString &prefix);

// Whether the text ends with ".exe", ignoring letter case.
bool endsWithExe(QStringView text);

// A program name reduced to lower-case Latin and Hebrew words separated by single blanks:
// parenthesised parts, architecture and "version" words, version numbers and punctuation
// are dropped. ‹7-Zip 24.08 (x64)› → ‹zip›.
QString norm(const QString &text);
// norm(text) added to the end of `out`.
void appendNorm(const QString &text, QString &out);

// The first major.minor version in the text (‹23.01›), none without one.
std::optional<QString> ver(const QString &text);

// A registry path value as a bare path: the part between leading quotes, or the text without
// an icon index (",0") and without quotes.
QString cleanPath(const QString &text);

// Whether a file (not a folder) exists at the path; false for an empty path or any error.
bool exists(const QString &path);

// Whether the executable at `path` (either separator) removes, installs or updates a program
// instead of being one: setup.exe, unins000.exe, Update.exe, …, and any .exe whose file name
// holds "uninst" ("LineUnInst.exe"). A program whose own normalised names hold "uninst" (an
// uninstaller utility) passes `programNamesHoldUninst`, which spares its executables that are
// caught only by the "uninst" rule.
bool isUninstaller(const QString &path, bool programNamesHoldUninst = false);

// The same in two steps, for a path met by many programs: which rule, if any, makes the
// executable an uninstaller (a name of the setup, unins… and update kind, or only "uninst"
// somewhere in its name), and then what that means for one program.
enum class UninstallerRule : quint8 { None, ByName, HoldsUninst };
UninstallerRule uninstallerRule(const QString &path);
bool isUninstaller(UninstallerRule rule, bool programNamesHoldUninst);

} // namespace tolvane
