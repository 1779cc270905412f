#pragma once

#include "platform/streamed_run.h"

namespace tolvane {

// runStreamed through a pseudo-console instead of pipes, for programs that draw their progress
// only into a console (winget from 1.29 on): the child's output is read as a screen
// (PseudoConsoleReader, kPseudoConsoleColumns × kPseudoConsoleRows) and gives the same events,
// each finished line once and progress as a fraction. Where the system has no pseudo-console,
// the run goes through pipes, as runStreamed.
QCoro::Task<RunResult> runStreamedInPseudoConsole(CommandLine command,
                                                  std::chrono::milliseconds limit,
                                                  std::chrono::milliseconds drain,
                                                  LineHandler onLine, ProgressHandler onProgress);

} // namespace tolvane
