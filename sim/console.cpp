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
// The bytes as they are, straight to the handle: no C runtime text mode adding CRs.
void writeAll(DWORD stream, const QByteArray &bytes)
{
    const HANDLE handle = GetStdHandle(stream);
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
    return GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0;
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
