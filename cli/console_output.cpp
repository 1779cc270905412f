/*
 * On Windows, the constructor switches the console's output code page to UTF-8 and records the old
 * page only if that switch succeeded; the destructor restores a recorded page. On other systems
 * both are empty.
 */
#include "console_output.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace tolvane::cli {

#ifdef Q_OS_WIN

namespace {

// GetConsoleMode fails on a handle redirected to a file or pipe, so success marks a real console.
bool isConsole(DWORD stream)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

} // namespace

Utf8ConsoleOutput::Utf8ConsoleOutput()
{
    if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE))
        return;
    const UINT previous = GetConsoleOutputCP();
    if (previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        m_previousCodePage = previous;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput()
{
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(m_previousCodePage);
}

#else

Utf8ConsoleOutput::Utf8ConsoleOutput() = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

#endif

} // namespace tolvane::cli
