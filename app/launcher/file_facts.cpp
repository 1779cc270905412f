#include "launcher/file_facts.h"

#include <QFileInfo>

#include <filesystem>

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
    // std::filesystem lists without the per-entry work of QDir, and reports an unreadable
    // folder as an error instead of as an empty one.
    std::optional<QStringList> names;
    if (isFolder(folder)) {
        try {
            namespace fs = std::filesystem;
            std::error_code error;
            names.emplace();
            for (fs::directory_iterator entry(fs::path(folder.toStdU16String()), error), end;
                 !error && entry != end; entry.increment(error)) {
                std::error_code kindError;
                if (!entry->is_directory(kindError))
                    names->append(QString::fromStdU16String(entry->path().filename().u16string()));
            }
            if (error)
                names.reset();
        } catch (const std::exception &) {
            // A name that does not convert (only where the system's names are bytes).
            names.reset();
        }
    }
    m_listings.insert(folder, names);
    return names;
}

} // namespace tolvane
