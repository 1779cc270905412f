#pragma once

#include <QString>

namespace tolvane {

// Windows paths are joined with a backslash. Where the simulated machine answers, paths are
// ordinary POSIX paths, so joining uses the platform's own separator.
inline constexpr QChar kPathSeparator =
#ifdef Q_OS_WIN
    u'\\';
#else
    u'/';
#endif

// `folder` followed by the separator and `name`; nothing is normalised.
inline QString joinPath(const QString &folder, const QString &name)
{
    return folder + kPathSeparator + name;
}

// A file of `folder`, joined with the separator the folder's path already uses (Windows takes
// both): a folder from the registry may end in either, or use forward slashes throughout.
inline QString pathInFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder + name;
    const qsizetype backslash = folder.lastIndexOf(u'\\');
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (backslash < 0 && slash < 0)
        return joinPath(folder, name);
    return folder + (backslash > slash ? u'\\' : u'/') + name;
}

} // namespace tolvane
