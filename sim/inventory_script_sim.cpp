#include "tools.h"

namespace winsim {

std::optional<qint64> answerInventoryScript(Machine &, const QString &)
{
    return std::nullopt; // not played yet
}

} // namespace winsim
