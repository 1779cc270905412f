#pragma once

#include <QString>

namespace tolvane {

// Exit codes the system makes up itself; every other code is the child's own.
inline constexpr qint64 kExitStartFailed = -1;
inline constexpr qint64 kExitTimedOut = -2;
// Ended from outside: killed by a signal (a crash on POSIX) or by killRunningProcesses.
inline constexpr qint64 kExitKilled = -3;

// How a run ended.
enum class RunEnd {
    Finished,    // the child exited by itself; exitCode is its full code
    StartFailed, // the program could not be started (missing, not executable)
    TimedOut,    // killed, with its whole process tree, at the run's limit
    Killed,      // killed from outside, or died of a signal
};

// The outcome of one run: how it ended, the code, and (for captured runs) the output.
// `stdout`/`stderr` are macros in C, hence the names.
struct RunResult
{
    RunEnd end = RunEnd::Finished;
    // Finished: the child's code as Windows reports it, a signed 32-bit value (winget's
    // 0x8A150014 is -1978335212). Otherwise kExitStartFailed, kExitTimedOut or kExitKilled.
    qint64 exitCode = 0;
    QString stdOut;
    QString stdErr;
    // Captured output beyond the run's capture limit was dropped.
    bool outputCut = false;
    // StartFailed: the platform's reason, naming the program.
    QString error;

    bool finished() const { return end == RunEnd::Finished; }
};

} // namespace tolvane
