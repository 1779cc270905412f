#pragma once

#include "platform/run_result.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace tolvane {

// Thrown by operations above this layer whose callers expect an error when a program cannot be
// started at all (missing, not executable). The runs here never throw it: they report
// RunEnd::StartFailed.
class ProcessStartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What to start. The program is started directly, never through a shell, and each element of
// `arguments` reaches it as exactly one argument (on Windows quoted by the standard rules that
// the child's command-line parser undoes).
struct CommandLine
{
    QString program;
    QStringList arguments;
    // Windows only: text put on the command line exactly as given, after the quoted arguments.
    // For registry uninstall strings, whose own quoting (NSIS "/D=", "_?=", /arg="a b") must
    // reach the uninstaller untouched. Elsewhere it must be empty: such a run fails to start.
    QString rawTail;
};

// Called with each decoded piece of output as it arrives, on the UI thread.
using OutputHandler = std::function<void(const QString &text)>;

// How the child's output bytes become text. Nearly every program is read as UTF-8; a few
// Windows tools (whoami) print in the system's default encoding, the console code page.
enum class OutputEncoding { Utf8, System };

enum class OutputMode {
    Captured, // both streams collected into the result, up to captureLimit each
    Streamed, // each piece handed to onStdOut/onStdErr as it arrives; the result holds none
    // Both streams are a pseudo-console (platform/pseudo_console.h): what the child draws
    // there is handed to onConsole as it arrives, as the console's bytes; the result holds none.
    PseudoConsole,
};

// Whose rights the child runs with.
enum class RunToken {
    Own,         // this process's own (elevated when we are)
    DesktopUser, // the signed-in desktop user's own, unelevated token (see desktop_user_run.h)
};

// The most characters of one stream a run keeps by default (RunOptions::captureLimit); output
// kept by its reader as it streams is held to the same.
inline constexpr qsizetype kCaptureLimit = 16 * 1024 * 1024;

struct RunOptions
{
    OutputMode output = OutputMode::Captured;
    OutputHandler onStdOut; // Streamed; may be empty
    OutputHandler onStdErr; // Streamed; may be empty
    // PseudoConsole; may be empty
    std::function<void(QByteArrayView bytes)> onConsole;
    OutputEncoding encoding = OutputEncoding::Utf8;
    // After a kill at the limit, how long output still on its way is taken.
    std::chrono::milliseconds drain{800};
    // Captured: the most characters kept of each stream; the rest is read and dropped, and the
    // result says so. Survives a child that prints without end.
    qsizetype captureLimit = kCaptureLimit;
    // For commands a user can write without elevation (the user's registry hive): never run
    // them with our administrator rights. Everything else about the run is the same.
    RunToken token = RunToken::Own;
};

// The one place where child processes are started, waited for and killed. Standard input is
// closed at once; both streams are decoded as UTF-8 (malformed bytes become U+FFFD, a character
// split across reads is decoded whole) unless told otherwise. Every run has a limit: at it the
// child and every process it started are killed (a process group on POSIX, a Job Object on
// Windows) and the run ends TimedOut. A program that cannot be started ends the run at once as
// StartFailed. No output is delivered after the returned task completes.
QCoro::Task<RunResult> runProcess(CommandLine command, std::chrono::milliseconds limit,
                                  RunOptions options = {});

// Why a run that did not finish gave no answer, for a log line: its start error, or that `what`
// did not end within `limit`, or was killed. Empty for a finished run.
QString runFailureText(const QString &what, const RunResult &result,
                       std::chrono::milliseconds limit);

// Kills every run in progress with its process tree; those runs then end Killed. For ending an
// unattended run at once (a second Ctrl+C).
void killRunningProcesses();

// Starts a program that outlives us; nothing waits for it and it gets no limit (explorer.exe
// hands the target to the desktop's shell and ends). False when it could not start.
bool startDetached(const CommandLine &command);

} // namespace tolvane
