#include "console.h"

#include "platform/exit_code_channel.h"

#include <QThread>

#include <cstdlib>
#include <unistd.h>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

void writeOut(const QByteArray &bytes) { writeAll(STDOUT_FILENO, bytes); }
void writeErr(const QByteArray &bytes) { writeAll(STDERR_FILENO, bytes); }
void printLine(const QString &line) { writeOut((line + u"\r\n"_s).toUtf8()); }
void printErrLine(const QString &line) { writeErr((line + u"\r\n"_s).toUtf8()); }

void exitWith(qint64 code)
{
    tolvane::exit_code_channel::leave(code);
    std::_Exit(int(code & 0xff));
}

void sleepMs(int milliseconds) { QThread::msleep(ulong(milliseconds)); }

} // namespace winsim
