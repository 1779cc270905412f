// explorer.exe: opens what it is given elsewhere; the call itself is recorded by main. Like
// the real one, it reports 1 even when it did what was asked.
#include "tools.h"

namespace winsim {

qint64 runExplorer(Machine &, const QStringList &)
{
    return 1;
}

} // namespace winsim
