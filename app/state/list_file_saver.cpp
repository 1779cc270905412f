#include "state/list_file_saver.h"

#include <QFile>
#include <QMetaObject>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tolvane {

ListFileSaver::ListFileSaver(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

ListFileSaver::~ListFileSaver()
{
    m_pool.waitForDone();
}

quint64 ListFileSaver::request(const QString &path, const QByteArray &text)
{
    m_pendingNumber = ++m_lastNumber;
    m_pendingPath = path;
    m_pendingText = text;
    if (!m_writing)
        startNext();
    return m_lastNumber;
}

void ListFileSaver::startNext()
{
    if (!m_pendingNumber)
        return;
    const quint64 number = *m_pendingNumber;
    m_pendingNumber.reset();
    m_writing = true;
    m_pool.start([this, number, path = std::exchange(m_pendingPath, {}),
                  text = std::exchange(m_pendingText, {})] {
        std::optional<QString> error = writeFile(path, text);
        // Back to the owner's thread; dropped if the saver is gone by then.
        QMetaObject::invokeMethod(
            this, [this, number, error] { onWritten(number, error); }, Qt::QueuedConnection);
    });
}

void ListFileSaver::onWritten(quint64 number, std::optional<QString> error)
{
    m_writing = false;
    m_finishedUpTo = number;
    startNext();
    Q_EMIT finished(number, error);
}

std::optional<QString> ListFileSaver::writeFile(const QString &path, const QByteArray &text)
{
    const QString temporary = path + u".tmp"_s;
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return temporary + u": "_s + file.errorString();
        if (file.write(text) != text.size() || !file.flush())
            return temporary + u": "_s + file.errorString();
            // The rename below must never expose a file whose text is still in a cache only.
#ifdef Q_OS_WIN
        const bool synced = _commit(file.handle()) == 0;
#else
        const bool synced = ::fsync(file.handle()) == 0;
#endif
        if (!synced)
            return temporary + u": the text could not be flushed to the disk"_s;
    }
    std::error_code code;
    // Replaces an existing list file in one step (rename(2); MoveFileEx with REPLACE_EXISTING).
    std::filesystem::rename(std::filesystem::path(temporary.toStdWString()),
                            std::filesystem::path(path.toStdWString()), code);
    if (code)
        return path + u": "_s + QString::fromStdString(code.message());
    return std::nullopt;
}

} // namespace tolvane
