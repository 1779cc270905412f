#include "platform/checked_file_write.h"

#include "platform/file_replace.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <iterator>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

FileWriteFailure failure(FileWriteFailure::Step step, const QString &systemError)
{
    return {step, systemError};
}

// Opens a file of a new name beside `path`: "apps.json.k3x9q2". Created exclusively, so that a
// name another writer holds is never shared; its permissions are those a new file gets.
std::optional<FileWriteFailure> openTemporary(const QString &path, QFile &file)
{
    static constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QString name = path + u'.';
        for (int i = 0; i < 6; ++i)
            name += QChar(
                kLetters[QRandomGenerator::global()->bounded(int(std::size(kLetters)) - 1)]);
        file.setFileName(name);
        // Unbuffered: each write reaches the system at once and says how far it got.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return std::nullopt;
        if (!QFile::exists(name))
            return failure(FileWriteFailure::Step::create, file.errorString());
    }
    return failure(FileWriteFailure::Step::create, file.errorString());
}

// Writes everything or says why not. A write that got only part of the way (the disk filled up
// during it) reports no error yet: the rest is written again, and that write gives the
// system's reason.
std::optional<FileWriteFailure> writeAll(QFile &file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return failure(FileWriteFailure::Step::write, file.errorString());
        bytes = bytes.sliced(written);
    }
    if (!file.flush())
        return failure(FileWriteFailure::Step::write, file.errorString());
    return std::nullopt;
}

std::optional<FileWriteFailure> writeTemporary(QFile &file, QByteArrayView bytes)
{
    if (std::optional<FileWriteFailure> failed = writeAll(file, bytes))
        return failed;
    if (std::optional<QString> error = syncToDisk(file))
        return failure(FileWriteFailure::Step::sync, *error);
    file.close(); // QFile::close keeps the error of the system's close
    if (file.error() != QFileDevice::NoError)
        return failure(FileWriteFailure::Step::close, file.errorString());
    return std::nullopt;
}

std::optional<FileWriteFailure> replaceWithRetries(const QString &temporary, const QString &path)
{
    // Such holds (a reader of the list, a second writer, a virus scanner) are brief.
    constexpr int kAttempts = 20;
    constexpr unsigned long kPauseMs = 50;
    for (int attempt = 1;; ++attempt) {
        const std::optional<ReplaceFailure> failed = replaceFile(temporary, path);
        if (!failed)
            return std::nullopt;
        if (!failed->mayPass || attempt == kAttempts)
            return failure(FileWriteFailure::Step::replace, failed->error);
        QThread::msleep(kPauseMs);
    }
}

} // namespace

QString FileWriteFailure::text() const
{
    switch (step) {
    case Step::create:
        return u"cannot create a temporary file beside it: "_s + systemError;
    case Step::write:
        return u"cannot write the temporary file: "_s + systemError;
    case Step::sync:
        return u"cannot flush the temporary file to the disk: "_s + systemError;
    case Step::close:
        return u"cannot close the temporary file: "_s + systemError;
    case Step::replace:
        break;
    }
    return u"cannot replace the file: "_s + systemError;
}

std::optional<FileWriteFailure> writeWholeFile(const QString &path, QByteArrayView bytes)
{
    QFile file;
    if (std::optional<FileWriteFailure> failed = openTemporary(path, file))
        return failed;
    if (QFile::exists(path))
        file.setPermissions(QFile::permissions(path));
    std::optional<FileWriteFailure> failed = writeTemporary(file, bytes);
    if (!failed)
        failed = replaceWithRetries(file.fileName(), path);
    if (failed) {
        file.close();
        QFile::remove(file.fileName());
    }
    return failed;
}

} // namespace tolvane
