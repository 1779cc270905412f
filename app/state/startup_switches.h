#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// Set from the command line by applyStartupSwitches(); read once by the shell (initialPage: 0 my
// programs, 1 store search, 2 queue, 3 log) and consumed by the search page (pendingSearch).
inline int initialPage = 0;
inline std::optional<QString> pendingSearch;

struct StartupSwitches
{
    int page = 0;
    std::optional<QString> search;
};

// "--page=N" (decimal, optional sign; empty or not a 64-bit integer counts as 0; clamped to
// 0..3) and "--search=TEXT" (also sets page 1); later switches override earlier ones; case
// matters; everything else is ignored.
StartupSwitches parseStartupSwitches(const QStringList &arguments);
// parseStartupSwitches() into initialPage and pendingSearch.
void applyStartupSwitches(const QStringList &arguments);

} // namespace tolvane
