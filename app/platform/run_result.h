#pragma once

#include <QString>

namespace tolvane {

// Exit codes the system makes up itself; every other code is the child's own.
inline constexpr qint64 kExitStartFailed = -1;
inline constexpr qint64 kExitTimedOut = -2;

// The outcome of one captured run. `stdout`/`stderr` are macros in C, hence the names.
struct RunResult
{
    qint64 exitCode = 0;
    QString stdOut;
    QString stdErr;
};

} // namespace tolvane
