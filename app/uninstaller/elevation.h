#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace tolvane {

// Whether this process runs elevated: `whoami /groups` lists the high mandatory integrity
// level (S-1-16-12288), whatever language the group names are in. Every failure, and no answer
// within `limit`, is false.
QCoro::Task<bool> isElevated(std::chrono::milliseconds limit);

// Whether the output of `whoami /groups` lists the high mandatory level.
bool listsHighIntegrity(const QString &groups);

} // namespace tolvane
