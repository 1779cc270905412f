#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

qint64 runWinget(Machine &, const QStringList &)
{
    // Not played yet.
    printErrLine(u"winget: not simulated"_s);
    return 1;
}

} // namespace winsim
