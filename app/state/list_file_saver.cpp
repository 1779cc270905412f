#include "state/list_file_saver.h"

#include "platform/checked_file_write.h"

#include <QMetaObject>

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
    // A request still waiting for its turn is written too: a save asked for is never dropped.
    if (m_pendingNumber)
        writeFile(m_pendingPath, m_pendingText);
}

void ListFileSaver::flush()
{
    m_pool.waitForDone();
    if (!m_pendingNumber)
        return;
    const quint64 number = *std::exchange(m_pendingNumber, std::nullopt);
    const std::optional<QString> error
        = writeFile(std::exchange(m_pendingPath, {}), std::exchange(m_pendingText, {}));
    // Announced at once, as no event loop may run again; the completion of the write that was
    // running, still queued, then completes nothing new.
    m_finishedUpTo = number;
    Q_EMIT finished(number, error);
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
    const bool overtaken = number <= m_finishedUpTo; // by flush(), with a later text
    if (!overtaken)
        m_finishedUpTo = number;
    startNext();
    if (!overtaken)
        Q_EMIT finished(number, error);
}

std::optional<QString> ListFileSaver::writeFile(const QString &path, const QByteArray &text)
{
    if (const std::optional<FileWriteFailure> failed = writeWholeFile(path, text))
        return path + u": "_s + failed->text();
    return std::nullopt;
}

} // namespace tolvane
