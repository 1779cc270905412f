#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tolvane {

class AppState;
namespace test {
class SimMachine;
}

// Renders the search page (empty, no results, results, already in the list, searching) and the
// queue page (running, removing after a stop request, finished with failures and skips) through
// `save`. The queue and the entries it shows are left as they were found: no queue.
void renderSearchAndQueue(AppState &state, test::SimMachine &machine, const QString &theme,
                          const std::function<void(QWidget &, const QString &)> &save);

} // namespace tolvane
