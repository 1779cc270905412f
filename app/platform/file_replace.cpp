// The POSIX steps of a whole-file write.
#include "platform/file_replace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tolvane {

namespace {

// The folder's own entry — the rename — on the disk. A file system without folders to sync
// answers EINVAL (some network and FUSE systems): there nothing more can be done.
std::optional<QString> syncFolder(const QString &folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return qt_error_string(errno);
    std::optional<QString> error;
    if (::fsync(handle) != 0 && errno != EINVAL)
        error = qt_error_string(errno);
    ::close(handle);
    return error;
}

} // namespace

std::optional<QString> syncToDisk(QFileDevice &file)
{
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

std::optional<ReplaceFailure> replaceFile(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return ReplaceFailure{qt_error_string(errno)};
    if (std::optional<QString> error = syncFolder(QFileInfo(to).absolutePath()))
        return ReplaceFailure{*error};
    return std::nullopt;
}

} // namespace tolvane
