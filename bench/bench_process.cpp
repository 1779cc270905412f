// Cost of one captured child run through the process layer, against the bare QProcess it wraps.
#include "platform/process_runner.h"

#include <QCoroTask>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString program()
{
    return u"/bin/true"_s;
}

void bareQProcess(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess process;
        process.start(program(), {});
        process.waitForFinished(-1);
    }
}
BENCHMARK(bareQProcess)->Unit(benchmark::kMillisecond);

void capturedRun(benchmark::State &state)
{
    for (auto _ : state) {
        const auto result = QCoro::waitFor(tolvane::runProcess(
            tolvane::CommandLine{.program = program()}, std::chrono::minutes(1)));
        benchmark::DoNotOptimize(result.exitCode);
    }
}
BENCHMARK(capturedRun)->Unit(benchmark::kMillisecond);

} // namespace
