#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvane {

// A small secret file that only administrators (on Windows) or this user (elsewhere) can read
// or change, for a key that must not be known to the programs a user runs without elevation.
//
// On Windows the file's owner is Administrators and its DACL, protected from inheritance,
// grants SYSTEM and Administrators alone. A file that is owned by anyone else or that grants
// anyone else is refused: a user-level program could have made it first, knowing its bytes.
// Elsewhere the file has mode 0600 and belongs to this user; any other file is refused.

struct ProtectedFileRead
{
    enum Outcome {
        absent,  // no such file
        read,    // `bytes` hold it
        refused, // it is there but unreadable or not protected so (`error` says which)
    };
    Outcome outcome = absent;
    QByteArray bytes;
    QString error;
};

// The file at `path`, at most 4 KiB of it.
ProtectedFileRead readProtectedFile(const QString &path);

// Makes the file at `path` with `bytes`, protected as above, in `folder` (its folder, made
// when missing: on Windows with the same DACL). Never replaces a file: when one is there, or
// the file cannot be made and written whole, nothing is left behind and the error is returned.
std::optional<QString> createProtectedFile(const QString &folder, const QString &path,
                                           const QByteArray &bytes);

// The folder for such files: on Windows %ProgramData%\Brimcote\Tolvane, %ProgramData% as the
// system names it (never from the environment, which the user sets); elsewhere `dataFolder`.
QString protectedFolder(const QString &dataFolder);

} // namespace tolvane
