/*
 * Carries a child's full exit code to its parent through a file named by the child's pid, in the
 * folder TOLVANE_EXIT_CODES names. leave writes the file on the child's side; take reads and
 * removes it on the parent's side.
 */
#include "platform/exit_code_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tolvane::exit_code_channel {

namespace {

// Empty on Windows, so take and leave both do nothing there.
QString channelFolder()
{
#ifdef Q_OS_WIN
    return {};
#else
    return qEnvironmentVariable("TOLVANE_EXIT_CODES");
#endif
}

} // namespace

std::optional<qint64> take(qint64 pid)
{
    const QString folder = channelFolder();
    if (folder.isEmpty() || pid <= 0)
        return std::nullopt;
    QFile file(QDir(folder).filePath(QString::number(pid)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 code = file.readAll().trimmed().toLongLong(&ok);
    file.close();
    // Removed whether or not its text parses, so each file is read at most once.
    file.remove();
    if (!ok)
        return std::nullopt;
    // Windows hands the code to us as a signed 32-bit value: 0x8A150014 reads -1978335212.
    return qint64(qint32(quint32(quint64(code))));
}

void leave(qint64 code)
{
    const QString folder = channelFolder();
    if (folder.isEmpty())
        return;
    // QSaveFile writes beside the target and renames on commit, so a reader never sees a
    // half-written number; a failed open or commit is silently ignored.
    QSaveFile file(QDir(folder).filePath(QString::number(QCoreApplication::applicationPid())));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray::number(code));
    file.commit();
}

} // namespace tolvane::exit_code_channel
