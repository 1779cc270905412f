#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace tolvane {

namespace {

// A GUI-subsystem process started without redirection has no standard handle at all; one started
// with redirected handles (CreateProcess with STARTF_USESTDHANDLES, a shell's "> file") has a
// valid one that the C runtime already uses and that must not be replaced by the console. Asked
// before attaching: attaching fills the empty standard handles with the console's.
bool isRedirected(DWORD stdHandle)
{
    const HANDLE handle = GetStdHandle(stdHandle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE
           && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void reopenOnConsole(bool outRedirected, bool errRedirected)
{
    FILE *stream = nullptr;
    if (!outRedirected)
        freopen_s(&stream, "CONOUT$", "w", stdout);
    if (!errRedirected && freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), _fileno(stderr));
    // Streams used before the reopen may carry an error state; clear it so they write again.
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

} // namespace

bool attachParentConsole()
{
    const bool outRedirected = isRedirected(STD_OUTPUT_HANDLE);
    const bool errRedirected = isRedirected(STD_ERROR_HANDLE);
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && !(IsDebuggerPresent() && AllocConsole()))
        return false;
    reopenOnConsole(outRedirected, errRedirected);
    return true;
}

} // namespace tolvane
