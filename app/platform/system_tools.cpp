/*
 * Gives the absolute path from which each system tool is started, and the Program Files folder. A
 * folder set through setSystemToolFolder is kept in one function-local static and overrides every
 * tool's look-up until it is set empty again. Otherwise Windows asks the system for its system and
 * Windows folders, and other platforms search PATH.
 */
#include "platform/system_tools.h"

#include "platform/paths.h"

#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shlobj.h>
#endif

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// Shared by setSystemToolFolder and systemToolPath; empty means the platform look-up.
QString &toolFolder()
{
    static QString folder;
    return folder;
}

// The file name of the tool as it is installed (and as the simulator plays it).
QString fileName(SystemTool tool)
{
#ifdef Q_OS_WIN
    const QString suffix = u".exe"_s;
#else
    const QString suffix; // the simulator's names: cmd, powershell, whoami, explorer.exe, …
#endif
    switch (tool) {
    case SystemTool::Cmd:
        return u"cmd"_s + suffix;
    case SystemTool::PowerShell:
        return u"powershell"_s + suffix;
    case SystemTool::WhoAmI:
        return u"whoami"_s + suffix;
    case SystemTool::Explorer:
        // These two carry .exe on every platform, so the suffix is not added to them.
        return u"explorer.exe"_s;
    case SystemTool::Msiexec:
        return u"msiexec.exe"_s;
    }
    return {};
}

#ifdef Q_OS_WIN
QString systemFolder(UINT (*folderOf)(LPWSTR, UINT))
{
    wchar_t buffer[MAX_PATH];
    const UINT length = folderOf(buffer, MAX_PATH);
    // Zero means the call failed, and a value of MAX_PATH or more is the size the folder would
    // need. Both fall back to the usual location, with System32 appended only for the system
    // folder.
    if (length == 0 || length >= MAX_PATH)
        return u"C:\\Windows"_s + (folderOf == GetSystemDirectoryW ? u"\\System32"_s : QString());
    return QString::fromWCharArray(buffer, int(length));
}
#endif

} // namespace

QString systemToolPath(SystemTool tool)
{
    const QString name = fileName(tool);
    if (!toolFolder().isEmpty())
        return joinPath(toolFolder(), name);
#ifdef Q_OS_WIN
    if (tool == SystemTool::Explorer)
        return joinPath(systemFolder(GetWindowsDirectoryW), name);
    const QString system32 = systemFolder(GetSystemDirectoryW);
    if (tool == SystemTool::PowerShell)
        return joinPath(joinPath(joinPath(system32, u"WindowsPowerShell"_s), u"v1.0"_s), name);
    return joinPath(system32, name);
#else
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
#endif
}

QString programFilesFolder()
{
#ifdef Q_OS_WIN
    PWSTR folder = nullptr;
    QString path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &folder)))
        path = QString::fromWCharArray(folder);
    CoTaskMemFree(folder);
    return path;
#else
    return qEnvironmentVariable("ProgramFiles");
#endif
}

void setSystemToolFolder(const QString &folder)
{
    toolFolder() = folder;
}

} // namespace tolvane
