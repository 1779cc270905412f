#pragma once

#include <QString>

namespace tolvane {

// A version for display: everything before its first digit dropped (a text without digits
// becomes empty), then cut to 12 UTF-16 code units followed by "…" when longer.
QString shortVer(const QString &version);

} // namespace tolvane
