#include "launcher/file_facts.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace tolvane {

namespace {

namespace fs = std::filesystem;

// Paths in the system's own form: UTF-16 on Windows, its encoding of file names elsewhere.
fs::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString qtName(const fs::path &path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

bool isNetworkPath(const QString &path)
{
    const QStringView text(path);
    if (text.size() < 2 || !isSeparator(text[0]) || !isSeparator(text[1]))
        return false;
    // "\\?\" and "\\.\" begin the system's own forms of a path, a network one only as
    // "\\?\UNC\"; any other start of two separators is a server's name, as Windows reads it.
    if (text.size() >= 4 && (text[2] == u'?' || text[2] == u'.') && isSeparator(text[3])) {
        const QStringView rest = text.sliced(4);
        return rest.size() > 3 && rest.first(3).compare(u"UNC", Qt::CaseInsensitive) == 0
               && isSeparator(rest[3]);
    }
    return true;
}

bool FileFacts::isFile(const QString &path)
{
    return kindOf(path) == Kind::File;
}

bool FileFacts::isFolder(const QString &path)
{
    return kindOf(path) == Kind::Folder;
}

FileFacts::Kind FileFacts::kindOf(const QString &path)
{
    if (path.isEmpty() || isNetworkPath(path))
        return Kind::Missing;
    const auto known = m_kinds.constFind(path);
    if (known != m_kinds.constEnd())
        return *known;
    if (m_sealed)
        return Kind::Missing;
    const QFileInfo info(path);
    const Kind kind = info.isFile() ? Kind::File : info.isDir() ? Kind::Folder : Kind::Missing;
    m_kinds.insert(path, kind);
    return kind;
}

std::optional<QStringList> FileFacts::fileNames(const QString &folder)
{
    const auto known = m_listings.constFind(folder);
    if (known != m_listings.constEnd())
        return *known;
    if (m_sealed)
        return std::nullopt;
    // std::filesystem lists without the per-entry work of QDir, and reports an unreadable
    // folder as an error instead of as an empty one.
    std::optional<QStringList> names;
    if (isFolder(folder)) {
        try {
            std::error_code error;
            names.emplace();
            for (fs::directory_iterator entry(nativePath(folder), error), end;
                 !error && entry != end; entry.increment(error)) {
                std::error_code kindError;
                if (!entry->is_directory(kindError))
                    names->append(qtName(entry->path().filename()));
            }
            if (error)
                names.reset();
        } catch (const std::exception &) {
            names.reset();
        }
    }
    m_listings.insert(folder, names);
    return names;
}

} // namespace tolvane
