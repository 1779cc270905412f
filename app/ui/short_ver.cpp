/*
 * Strips a leading run of non-digits with one pattern compiled once, then caps the rest at twelve
 * code units: "v1.2.3" gives "1.2.3".
 */
#include "ui/short_ver.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tolvane {

QString shortVer(const QString &version)
{
    static const QRegularExpression beforeFirstDigit(u"^[^0-9]+"_s);
    QString result = version;
    result.remove(beforeFirstDigit);
    if (result.size() <= 12)
        return result;
    return result.left(12) + u"…"_s;
}

} // namespace tolvane
