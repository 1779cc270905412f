#include "state/list_file_saver.h"

#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

} // namespace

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
    // Windows refuses to replace a file while another process has it open without sharing its
    // deletion (a reader of the list, a second saver, a virus scanner), and such holds are
    // brief: a refused replace is tried again for about a second before the save fails.
    constexpr int kReplaceAttempts = 20;
    constexpr unsigned long kReplacePauseMs = 50;
    for (int attempt = 1;; ++attempt) {
        bool replaceRefused = false;
        std::optional<QString> error = writeOnce(path, text, replaceRefused);
        if (!error || !replaceRefused || attempt == kReplaceAttempts)
            return error;
        QThread::msleep(kReplacePauseMs);
    }
}

std::optional<QString> ListFileSaver::writeOnce(const QString &path, const QByteArray &text,
                                                bool &replaceRefused)
{
    // QSaveFile writes beside the file under a name of its own (two processes or two writes
    // never share one), renames it over the file on commit, and removes it on every failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path + u": "_s + file.errorString();
    if (file.write(text) != text.size() || !file.flush())
        return path + u": "_s + file.errorString();
    // The rename must never expose a file whose text is still in a cache only; commit's own
    // sync ignores a failure.
    const bool synced = syncToDisk(file.handle());
    if (!synced)
        return path + u": the text could not be flushed to the disk"_s;
    if (!file.commit()) {
        replaceRefused = file.error() == QFileDevice::RenameError;
        return path + u": "_s + file.errorString();
    }
    return std::nullopt;
}

} // namespace tolvane
