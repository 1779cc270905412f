#pragma once

#include "platform/process_runner.h"

#include <QCoroTask>

#include <chrono>

class QProcess;

namespace tolvane {

// A run with the signed-in desktop user's own, unelevated token (RunToken::DesktopUser), for
// commands a user can write without elevation: an uninstall string of the user's registry hive
// run with our administrator rights would hand them to whatever the user put there.

#ifdef Q_OS_WIN
// The token of the desktop's shell process (the user's explorer.exe), duplicated as a primary
// token, starts the child through CreateProcessWithTokenW; everything else is as runProcess
// does it: our own pipes for both streams, standard input at its end at once, a Job Object
// for the whole tree, the limit, the drain, the kill of killRunningProcesses and the child's
// full 32-bit exit code. (QProcess cannot start a child with another token.) Without a desktop
// shell (no one signed in, the shell not running) the run ends StartFailed.
QCoro::Task<RunResult> runWithDesktopUserToken(CommandLine command, std::chrono::milliseconds limit,
                                               RunOptions options);
#else
// Elsewhere there are no tokens, but the simulated Windows programs must still tell an
// unelevated child from an elevated one, as Windows tells them through the token (whoami's
// integrity level, winget's refusal to remove a user's package as administrator). The child is
// started as any other, with the environment variable TOLVANE_DESKTOP_USER_RUN set to "1": the
// simulator takes that as the desktop user's unelevated token, and so does every process the
// child starts, as they would inherit the token. Never used on Windows.
inline constexpr char kDesktopUserRunVariable[] = "TOLVANE_DESKTOP_USER_RUN";
void markAsDesktopUserRun(QProcess &process);
#endif

} // namespace tolvane
