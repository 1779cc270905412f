#pragma once

#include <QCoroTask>

namespace tolvane {

// Whether this process runs elevated: `whoami /groups` lists the high mandatory integrity
// level (S-1-16-12288), whatever language the group names are in. Every failure is false.
QCoro::Task<bool> isElevated();

} // namespace tolvane
