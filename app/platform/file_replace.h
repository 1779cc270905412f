#pragma once

#include <QString>

#include <optional>

class QFileDevice;

namespace tolvane {

// The platform's part of a whole-file write (checked_file_write.h): the steps whose calls and
// guarantees differ between Windows and POSIX. Errors are the system's own texts.

// Makes the text written to the open `file` durable: on the disk, not in a cache only.
std::optional<QString> syncToDisk(QFileDevice &file);

// Why replaceFile failed; `mayPass` when another process holds the target briefly (Windows
// refuses to replace a file open without sharing its deletion) and trying again may succeed.
struct ReplaceFailure
{
    QString error;
    bool mayPass = false;
};

// Renames `from` over `to` in one step and makes the rename itself durable: on POSIX the folder
// is synced after the rename, on Windows the move is written through. On failure `to` is as it
// was and `from` is still there.
std::optional<ReplaceFailure> replaceFile(const QString &from, const QString &to);

} // namespace tolvane
