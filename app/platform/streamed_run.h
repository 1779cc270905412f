#pragma once

#include "platform/process_runner.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace tolvane {

using LineHandler = std::function<void(const QString &line)>;
using ProgressHandler = std::function<void(double fraction)>; // 0..1

// A long run that the user watches: install, uninstall, an uninstall command line. Each cleaned
// output line of either stream goes to onLine, each percentage or size pair to onProgress (see
// StreamHandler), both on the UI thread and never after the task completes. At `limit` the
// process tree is killed and onLine gets the time-limit line. The result holds no output.
// `token`: whose rights the child runs with (RunOptions::token).
QCoro::Task<RunResult> runStreamed(CommandLine command, std::chrono::milliseconds limit,
                                   std::chrono::milliseconds drain, LineHandler onLine,
                                   ProgressHandler onProgress, RunToken token = RunToken::Own);

} // namespace tolvane
