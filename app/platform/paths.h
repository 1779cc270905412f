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

} // namespace tolvane
