#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

qint64 runMsiexec(Machine &, const QStringList &)
{
    // Not played yet.
    printErrLine(u"msiexec: not simulated"_s);
    return 1;
}

} // namespace winsim
