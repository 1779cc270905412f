#include "launcher/file_facts.h"

#include <QDir>
#include <QFileInfo>

namespace tolvane {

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
    if (path.isEmpty())
        return Kind::Missing;
    const auto known = m_kinds.constFind(path);
    if (known != m_kinds.constEnd())
        return *known;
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
    std::optional<QStringList> names;
    // QDir reports an unreadable folder as an empty one; ask first so that it counts as
    // "cannot be listed".
    if (isFolder(folder) && QFileInfo(folder).isReadable()) {
        names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    }
    m_listings.insert(folder, names);
    return names;
}

} // namespace tolvane
