/*
 * Runs a command with its output streamed through pipes and feeds standard output and error, each
 * by its stream, into one StreamHandler. The caller thus gets cleaned lines and progress fractions
 * instead of raw text.
 */
#include "platform/streamed_run.h"

#include "platform/duration_text.h"
#include "platform/platform_texts.h"
#include "platform/stream_handler.h"

namespace tolvane {

QCoro::Task<RunResult> runStreamed(CommandLine command, std::chrono::milliseconds limit,
                                   std::chrono::milliseconds drain, LineHandler onLine,
                                   ProgressHandler onProgress, RunToken token)
{
    StreamHandler handler(onLine, onProgress);
    RunOptions options{
        .output = OutputMode::Streamed,
        .onStdOut
        = [&handler](const QString &text) { handler.feed(StreamHandler::Stream::Out, text); },
        .onStdErr
        = [&handler](const QString &text) { handler.feed(StreamHandler::Stream::Err, text); },
        .drain = drain,
        .token = token};
    const RunResult result = co_await runProcess(std::move(command), limit, std::move(options));
    // After the run, each stream's unfinished tail is handled. A run that hit its time limit then
    // gets a closing line naming the limit.
    handler.finish();
    if (result.end == RunEnd::TimedOut && onLine)
        onLine(platform_texts::timeLimitLine.arg(durationText(limit)));
    co_return result;
}

} // namespace tolvane
