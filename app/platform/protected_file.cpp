// Protected files elsewhere than on Windows: mode 0600, owned by this user.
#include "platform/protected_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// At most this many bytes are read; a longer file comes back cut short, without an error.
constexpr qint64 kReadLimit = 4096;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
// Any of these bits, execute included, makes a file count as not protected.
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                       | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

ProtectedFileRead readProtectedFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A file that another user owns or that grants anything to the group or others is refused
    // before it is opened; a missing file gives the default outcome, absent.
    if (info.ownerId() != uint(::geteuid()) || (info.permissions() & kOthers))
        return {ProtectedFileRead::refused, {}, u"not this user's alone (mode 0600)"_s};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ProtectedFileRead::refused, {}, file.errorString()};
    QByteArray bytes = file.read(kReadLimit);
    if (file.error() != QFileDevice::NoError)
        return {ProtectedFileRead::refused, {}, file.errorString()};
    return {ProtectedFileRead::read, std::move(bytes), {}};
}

std::optional<QString> createProtectedFile(const QString &folder, const QString &path,
                                           const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        return u"the folder cannot be created: "_s + folder;
    QFile file(path);
    // Made with mode 0600 at once: there is no moment when others may open it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return file.errorString();
    // A short write or a failed flush removes the partial file, so that NewOnly does not block the
    // next attempt; the error text is taken before close and remove run.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.close();
        file.remove();
        return error;
    }
    return std::nullopt;
}

QString protectedFolder(const QString &dataFolder)
{
    // Elsewhere the data folder itself holds these files, returned unchanged.
    return dataFolder;
}

} // namespace tolvane
