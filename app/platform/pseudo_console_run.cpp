/*
 * Runs a command with its output read as a pseudo-console screen instead of pipes, and goes
 * through runStreamed instead where the system has no pseudo-console. The reader lives in this
 * coroutine frame and is fed by runProcess's console callback for as long as the run is awaited,
 * so both the reader and the callback stay valid through the await.
 */
#include "platform/pseudo_console_run.h"

#include "platform/duration_text.h"
#include "platform/platform_texts.h"
#include "platform/pseudo_console.h"
#include "platform/pseudo_console_reader.h"

namespace tolvane {

QCoro::Task<RunResult> runStreamedInPseudoConsole(CommandLine command,
                                                  std::chrono::milliseconds limit,
                                                  std::chrono::milliseconds drain,
                                                  LineHandler onLine, ProgressHandler onProgress)
{
    if (!PseudoConsole::supported()) {
        co_return co_await runStreamed(std::move(command), limit, drain, std::move(onLine),
                                       std::move(onProgress));
    }
    PseudoConsoleReader reader(kPseudoConsoleRows, kPseudoConsoleColumns, onLine, onProgress);
    RunOptions options{.output = OutputMode::PseudoConsole,
                       .onConsole = [&reader](QByteArrayView bytes) { reader.feed(bytes); },
                       .drain = drain};
    const RunResult result = co_await runProcess(std::move(command), limit, std::move(options));
    // Only once the run has ended, so that the line the cursor is on, which is held back while the
    // program may still redraw it, is handed on too.
    reader.finish();
    if (result.end == RunEnd::TimedOut && onLine)
        onLine(platform_texts::timeLimitLine.arg(durationText(limit)));
    co_return result;
}

} // namespace tolvane
