#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

qint64 runInstalledProgram(Machine &, const QString &hostProgram, const QStringList &)
{
    // Not played yet.
    printErrLine(u"%1: not simulated"_s.arg(hostProgram));
    return 1;
}

} // namespace winsim
