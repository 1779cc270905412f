#include "child_processes.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

namespace tolvane::test {

using namespace Qt::StringLiterals;

namespace {

std::atomic<int> abandoned{0};
QtMessageHandler previousHandler = nullptr;

void countAbandoned(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(u"Destroyed while process"_s))
        ++abandoned;
    if (previousHandler)
        previousHandler(type, context, message);
}

#ifdef Q_OS_WIN

// Wine starts its desktop process, explorer.exe, as a child of the first program that needs it;
// it is wine's, not a child the test started. A prefix holds it both in the Windows folder and
// in System32, and wine starts either (a fresh prefix the one in System32).
bool isWineDesktop(DWORD pid)
{
    static const bool underWine
        = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!underWine)
        return false;
    const auto folder = [](UINT(WINAPI * get)(LPWSTR, UINT)) {
        wchar_t path[MAX_PATH];
        const UINT length = get(path, MAX_PATH);
        return length == 0 || length >= MAX_PATH ? QString()
                                                 : QString::fromWCharArray(path, int(length));
    };
    static const QStringList desktops{folder(GetWindowsDirectoryW) + u"\\explorer.exe"_s,
                                      folder(GetSystemDirectoryW) + u"\\explorer.exe"_s};
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false;
    wchar_t image[MAX_PATH];
    DWORD size = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, image, &size);
    CloseHandle(process);
    return named
           && desktops.contains(QString::fromWCharArray(image, int(size)), Qt::CaseInsensitive);
}

// The program names of this process's children that are still alive.
QStringList livingChildren()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    QStringList names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId()
            && processAlive(qint64(entry.th32ProcessID)) && !isWineDesktop(entry.th32ProcessID))
            names.append(QString::fromWCharArray(entry.szExeFile));
    }
    CloseHandle(snapshot);
    return names;
}

#else

// "pid (comm) state ppid …" of /proc/<pid>/stat, after the command name (which may hold
// blanks): the state and the parent's id.
QList<QByteArray> statFields(const QString &pid)
{
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// The program names of this process's children that are still alive (zombies, already ended,
// do not count).
QStringList livingChildren()
{
    const QByteArray self = QByteArray::number(::getpid());
    QStringList names;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1 && fields.at(1) == self && fields.at(0) != "Z") {
            QFile comm(u"/proc/"_s + pid + u"/comm"_s);
            names.append(
                comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : pid);
        }
    }
    return names;
}

#endif

} // namespace

void watchForAbandonedProcesses()
{
    previousHandler = qInstallMessageHandler(countAbandoned);
}

int livingChildProcesses()
{
    return int(livingChildren().size());
}

bool noChildProcessesLeft()
{
    const QStringList children = livingChildren();
    if (!children.isEmpty() || abandoned > 0) {
        qWarning("%d child process(es) still running (%s), %d abandoned", int(children.size()),
                 qPrintable(children.join(u", "_s)), int(abandoned));
    }
    return children.isEmpty() && abandoned == 0;
}

qint64 parentProcessId(qint64 pid)
{
#ifdef Q_OS_WIN
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    qint64 parent = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (qint64(entry.th32ProcessID) == pid)
            parent = qint64(entry.th32ParentProcessID);
    }
    CloseHandle(snapshot);
    return parent;
#else
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
#endif
}

bool processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return !fields.isEmpty() && fields.at(0) != "Z";
#endif
}

} // namespace tolvane::test
