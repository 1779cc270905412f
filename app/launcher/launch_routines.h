#pragma once

#include <QString>

#include <optional>

namespace tolvane {

// The launcher's name and path routines. All are pure text functions except `exists`.

// A program name reduced to lower-case Latin and Hebrew words separated by single blanks:
// parenthesised parts, architecture and "version" words, version numbers and punctuation
// are dropped. ‹7-Zip 24.08 (x64)› → ‹zip›.
QString norm(const QString &text);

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

} // namespace tolvane
