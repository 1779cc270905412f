#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace tolvane {

// Writes whole list files on a worker thread, one write at a time, so that the UI thread never
// waits on the disk. Each write is a checked whole-file write (writeWholeFile): the file holds
// either the old or the new text at every moment, and a failed write leaves no temporary file
// behind.
//
// Requests are numbered. A request made while a write is running waits for it and is then
// written; requests that pile up meanwhile are coalesced: only the latest text is written, and
// it completes all of them. So the file always ends as the latest request.
class ListFileSaver : public QObject
{
    Q_OBJECT

public:
    explicit ListFileSaver(QObject *parent = nullptr);
    ~ListFileSaver() override; // waits for a running write, then writes a waiting request

    // Queues `text` for `path`; returns the request's number (from 1, increasing).
    quint64 request(const QString &path, const QByteArray &text);
    // The highest request number whose write has finished (successfully or not).
    quint64 finishedUpTo() const { return m_finishedUpTo; }
    bool idle() const { return !m_writing; }
    // Waits for a running write, then writes a waiting request on this thread and announces it
    // at once: for the end of the process, when no event loop will run the next write.
    void flush();

    // Writes one file as described above; the error text on failure ("path: what failed: the
    // system's text"). Blocking; any thread.
    static std::optional<QString> writeFile(const QString &path, const QByteArray &text);

Q_SIGNALS:
    // Every request up to `upTo` is finished; `error` is set when this write failed.
    void finished(quint64 upTo, const std::optional<QString> &error);

private:
    void startNext();
    void onWritten(quint64 number, std::optional<QString> error);

    QThreadPool m_pool;
    bool m_writing = false;
    quint64 m_lastNumber = 0;
    quint64 m_finishedUpTo = 0;
    // The latest request not yet handed to the worker.
    std::optional<quint64> m_pendingNumber;
    QString m_pendingPath;
    QByteArray m_pendingText;
};

} // namespace tolvane
