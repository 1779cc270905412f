#include "winget/reparse_point.h"

#include <QFile>
#include <QFileInfo>

namespace tolvane {

using namespace Qt::StringLiterals;

QString simulatedReparseFile(const QString &path)
{
    return path + u".reparse"_s;
}

ReparsePoint readSimulatedReparsePoint(const QString &path)
{
    // A link to the simulator counts as there even when what it leads to is not.
    ReparsePoint point{.exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink()};
    QFile file(simulatedReparseFile(path));
    if (point.exists && file.open(QIODevice::ReadOnly)) {
        // REPARSE_DATA_BUFFER holds at most 16 KiB (MAXIMUM_REPARSE_DATA_BUFFER_SIZE).
        point.buffer = file.read(16 * 1024);
    }
    return point;
}

#ifndef Q_OS_WIN
ReparsePoint readReparsePoint(const QString &path)
{
    return readSimulatedReparsePoint(path);
}
#endif

} // namespace tolvane
