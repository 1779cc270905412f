#include "child_processes.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <unistd.h>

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

// Children of this process that are still alive (zombies, already ended, do not count).
int livingChildren()
{
    const QString self = QString::number(::getpid());
    int count = 0;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        QFile stat(u"/proc/"_s + pid + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid …"; comm may hold blanks, so read after the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self.toLatin1() && fields.at(0) != "Z")
            ++count;
    }
    return count;
}

} // namespace

void watchForAbandonedProcesses()
{
    previousHandler = qInstallMessageHandler(countAbandoned);
}

bool noChildProcessesLeft()
{
    const int children = livingChildren();
    if (children > 0 || abandoned > 0)
        qWarning("%d child process(es) still running, %d abandoned", children, int(abandoned));
    return children == 0 && abandoned == 0;
}

} // namespace tolvane::test
