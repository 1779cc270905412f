#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// Whether the path names a file on another computer: "\\server\share\…" (either separator,
// "//server/share/…" too) or "\\?\UNC\server\…" (and "\\.\UNC\…"). Decided by the text
// alone.
bool isNetworkPath(const QString &path);

// What the file system says about paths, asked once per path: resolving every installed
// program against one inventory meets the same shortcut targets and folders again and
// again. Belongs to one inventory (its answers are as old as the first question); not shared
// between inventories, and used by one thread at a time.
//
// A network path (isNetworkPath) is never asked: it counts as missing. Asking would hold the
// caller for as long as an unreachable server takes to fail, and an elevated process that
// opens such a path sends the user's credentials to that server.
class FileFacts
{
public:
    // From now on a path that was not asked before is answered as missing (a folder listing as
    // none) without asking the file system: the answers are all gathered.
    void seal() { m_sealed = true; }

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
    bool m_sealed = false;
};

} // namespace tolvane
