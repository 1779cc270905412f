#include "platform/process_presence.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QFile>

#include <csignal>
#include <unistd.h>
#endif

namespace tolvane {

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    // A zombie answers kill() until its parent reaps it; /proc tells its state (the third
    // field, after the name in parentheses), where there is one.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd < 0 || fields.mid(nameEnd + 2, 1) != "Z";
#endif
}

void endProcess(qint64 pid)
{
    if (pid <= 0)
        return;
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process)
        return;
    TerminateProcess(process, 1);
    CloseHandle(process);
#else
    ::kill(pid_t(pid), SIGKILL);
#endif
}

} // namespace tolvane
