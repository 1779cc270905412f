#pragma once

#include "platform/run_result.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tolvane {

// Thrown by the runs below when the program cannot be started at all (missing, not
// executable). The message names the program and the reason.
class ProcessStartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Called with each decoded piece of output as it arrives, on the UI thread.
using OutputHandler = std::function<void(const QString &text)>;

// How the child's output bytes become text. Nearly every program is read as UTF-8; a few
// Windows tools (whoami) print in the system's default encoding, the console code page.
enum class OutputEncoding { Utf8, System };

struct ProcessRun
{
    QString program;
    QStringList arguments;
    OutputHandler onStdOut; // may be empty
    OutputHandler onStdErr; // may be empty
    // No value: wait as long as the child runs. With a value: kill the child then and
    // report kExitTimedOut.
    std::optional<std::chrono::milliseconds> limit;
    // After the kill at the limit, how long output is still taken.
    std::chrono::milliseconds drain{800};
    OutputEncoding encoding = OutputEncoding::Utf8;
};

struct ProcessOutcome
{
    qint64 exitCode = 0; // the child's code, low 32 bits as Windows reports them; or kExitTimedOut
    bool crashed = false;
};

// The one place that starts child processes and waits for them. The program is started
// directly (never through a shell) with exactly the given argument list; standard input is
// closed at once; both streams are decoded as UTF-8 (malformed bytes become U+FFFD, a
// character split across reads is decoded whole). Throws ProcessStartError at once when the
// program cannot be started. No output is delivered after the returned task completes.
QCoro::Task<ProcessOutcome> runProcess(ProcessRun run);

// Captured run: both streams collected whole. limit and encoding as in ProcessRun.
QCoro::Task<RunResult> runCaptured(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> limit = std::nullopt,
                                   OutputEncoding encoding = OutputEncoding::Utf8);

// Kills every child that a runProcess call is waiting for; those runs then complete as for a
// child that was killed. For ending an unattended run at once.
void killRunningProcesses();

// Starts a program that outlives us; nothing waits for it. False when it could not start.
bool startDetached(const QString &program, const QStringList &arguments);

} // namespace tolvane
