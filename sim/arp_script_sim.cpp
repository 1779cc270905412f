#include "tools.h"

namespace winsim {

std::optional<qint64> answerArpScript(Machine &, const QString &)
{
    return std::nullopt; // not played yet
}

} // namespace winsim
