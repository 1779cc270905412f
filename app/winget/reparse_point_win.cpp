#include "winget/reparse_point.h"

#include <qt_windows.h>
#include <winioctl.h>

namespace tolvane {

namespace {

// Wine keeps no reparse points (FSCTL_SET_REPARSE_POINT fails there with ERROR_NOT_SUPPORTED),
// and it is where the Windows build's tests run against the simulated machine. Its ntdll
// exports wine_get_version; Windows' own never does, and no user can put another ntdll
// into a process, so this answer cannot be forged on Windows.
bool runsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

ReparsePoint readReparsePoint(const QString &path)
{
    if (runsUnderWine())
        return readSimulatedReparsePoint(path);
    // The reparse point itself, not the file it leads to (an alias leads nowhere a handle can
    // open anyway). Reading its data needs no access rights beyond the attributes.
    const HANDLE file = CreateFileW(
        reinterpret_cast<const wchar_t *>(path.utf16()), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND};
    }
    QByteArray buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
    DWORD returned = 0;
    const BOOL read = DeviceIoControl(file, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                      DWORD(buffer.size()), &returned, nullptr);
    CloseHandle(file);
    if (!read)
        return {.exists = true};
    buffer.truncate(qsizetype(returned));
    return {.exists = true, .buffer = buffer};
}

} // namespace tolvane
