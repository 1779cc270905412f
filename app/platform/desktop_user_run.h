#pragma once

#include "platform/process_runner.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class QProcess;

namespace tolvane {

// A run with the signed-in desktop user's own, unelevated token (RunToken::DesktopUser), for
// commands a user can write without elevation: an uninstall string of the user's registry hive
// run with our administrator rights would hand them to whatever the user put there.

// What is known of the desktop shell's token when a run is to take it.
struct ShellToken
{
    bool elevated = false;   // its TokenElevation: UAC off, or the built-in Administrator
    QString account;         // whose it is, DOMAIN\user
    QString ownAccount;      // whose this process's token is
    bool sameAccount = true; // the two are one account (compared by SID, not by name)
};

// Why the shell's token cannot give the unelevated run, in Hebrew for the log; none when it
// can. An elevated shell would hand on administrator rights; the shell of another account (a
// standard user at the desktop, who typed an administrator's password to start us) would run
// a command of our account's registry hive in that user's profile.
std::optional<QString> refusalOfShellToken(const ShellToken &token);

#ifdef Q_OS_WIN
// The token of the desktop's shell process (the user's explorer.exe), duplicated as a primary
// token, starts the child through CreateProcessWithTokenW; everything else is as runProcess
// does it: our own pipes for both streams, standard input at its end at once, a Job Object
// for the whole tree, the limit, the drain, the kill of killRunningProcesses and the child's
// full 32-bit exit code. (QProcess cannot start a child with another token.) The child gets
// the user's own environment (CreateEnvironmentBlock), not ours. Without a desktop shell (no
// one signed in, the shell not running), or when refusalOfShellToken refuses its token, the
// run ends StartFailed, with the reason as its error.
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
