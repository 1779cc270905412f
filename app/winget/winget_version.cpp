/*
 * Parses the version text winget prints into a QVersionNumber, and decides from that number
 * whether progress must be drawn into a console rather than a pipe.
 */
#include "winget/winget_version.h"

namespace tolvane {

QVersionNumber wingetVersionNumber(QStringView printed)
{
    QStringView text = printed.trimmed();
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text = text.sliced(1);
    return QVersionNumber::fromString(text); // stops at "-preview"
}

bool drawsProgressOnlyInConsole(QStringView printedVersion)
{
    const QVersionNumber version = wingetVersionNumber(printedVersion);
    return !version.isNull() && version >= QVersionNumber(1, 29);
}

} // namespace tolvane
