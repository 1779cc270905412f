#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// What the file system says about paths, asked once per path: resolving every installed
// program against one inventory meets the same shortcut targets and folders again and
// again. Belongs to one inventory (its answers are as old as the first question); not shared
// between inventories.
class FileFacts
{
public:
    // `exists` of the launcher: an existing file, not a folder.
    bool isFile(const QString &path);
    bool isFolder(const QString &path);
    // The names of the folder's direct files (hidden ones included), in the order in which
    // the file system lists them; none when the folder cannot be listed.
    std::optional<QStringList> fileNames(const QString &folder);

    // How many distinct paths were looked up.
    qsizetype pathsAsked() const { return m_kinds.size(); }

private:
    enum class Kind : quint8 { Missing, File, Folder };
    Kind kindOf(const QString &path);

    QHash<QString, Kind> m_kinds;
    QHash<QString, std::optional<QStringList>> m_listings;
};

} // namespace tolvane
