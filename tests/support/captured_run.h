#pragma once

#include "await_task.h"

#include "platform/process_runner.h"

#include <chrono>

namespace tolvane::test {

// A captured run through the process contract, waited for in the test's event loop.
inline RunResult capturedRun(QString program, QStringList arguments,
                             std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return awaitTask(
        runProcess(CommandLine{.program = std::move(program), .arguments = std::move(arguments)},
                   limit),
        limit + std::chrono::seconds(30));
}

} // namespace tolvane::test
