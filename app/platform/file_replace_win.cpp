// The Windows steps of a whole-file write.
#include "platform/file_replace.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <qt_windows.h>

namespace tolvane {

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

std::optional<QString> syncToDisk(QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return qt_error_string(int(GetLastError()));
    return std::nullopt;
}

std::optional<ReplaceFailure> replaceFile(const QString &from, const QString &to)
{
    // Written through: the move returns once it is on the disk, so that no later crash can show
    // the folder without the file or with the old one after success was reported.
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const DWORD code = GetLastError();
    return ReplaceFailure{qt_error_string(int(code)), code == ERROR_ACCESS_DENIED
                                                          || code == ERROR_SHARING_VIOLATION
                                                          || code == ERROR_LOCK_VIOLATION};
}

} // namespace tolvane
