#include "console.h"

#include "platform/exit_code_channel.h"

#include <QThread>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <unistd.h>
#endif

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// The console's own output (CONOUT$), opened once, for a process whose standard handles are
// null: wine's pseudo-console starts its child so, with only the console to write to.
HANDLE consoleOutput()
{
    static const HANDLE console
        = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    return console;
}

// The text written is UTF-8: a console shows it so only once its output code page says so
// (the console's own default is the OEM code page). Set once, for the console this process is
// attached to, when it writes to it.
void useUtf8Console(HANDLE handle)
{
    static bool done = false;
    DWORD mode = 0;
    if (!done && GetConsoleMode(handle, &mode)) {
        SetConsoleOutputCP(CP_UTF8);
        done = true;
    }
}

// The bytes as they are, straight to the handle: no C runtime text mode adding CRs.
void writeAll(DWORD stream, const QByteArray &bytes)
{
    const HANDLE handle = standardHandle(stream == STD_ERROR_HANDLE);
    useUtf8Console(handle);
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(handle, bytes.constData() + done, DWORD(bytes.size() - done), &n, nullptr)
            || n == 0)
            return; // the reader went away
        done += n;
    }
}
constexpr DWORD kOut = STD_OUTPUT_HANDLE;
constexpr DWORD kErr = STD_ERROR_HANDLE;
#else
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return; // the reader went away
        done += n;
    }
}
constexpr int kOut = STDOUT_FILENO;
constexpr int kErr = STDERR_FILENO;
#endif

} // namespace

#ifdef Q_OS_WIN
void *standardHandle(bool error)
{
    const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    return handle && handle != INVALID_HANDLE_VALUE ? handle : consoleOutput();
}
#endif

void writeOut(const QByteArray &bytes)
{
    writeAll(kOut, bytes);
}
void writeErr(const QByteArray &bytes)
{
    writeAll(kErr, bytes);
}
void printLine(const QString &line)
{
    writeOut((line + u"\r\n"_s).toUtf8());
}
void printErrLine(const QString &line)
{
    writeErr((line + u"\r\n"_s).toUtf8());
}

bool outputIsConsole()
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(standardHandle(false), &info) != 0;
#else
    return ::isatty(STDOUT_FILENO) == 1;
#endif
}

void exitWith(qint64 code)
{
#ifdef Q_OS_WIN
    ExitProcess(UINT(quint32(quint64(code)))); // Windows keeps all 32 bits
#else
    tolvane::exit_code_channel::leave(code);
    std::_Exit(int(code & 0xff));
#endif
}

void sleepMs(int milliseconds)
{
    QThread::msleep(ulong(milliseconds));
}

} // namespace winsim
