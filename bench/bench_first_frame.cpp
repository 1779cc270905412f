// Time from starting the process to its first frame: tolvane (TOLVANE_BENCH_EXIT=first-frame
// ends it right after the first frame) against a bare Qt Widgets window of the same size. Both
// run offscreen, with the data folders in a fresh temporary folder. The figure that counts is
// the ratio of the two means in one run (it must stay at or under 1.2). Real time: the work is
// in the child processes, not in this one.
#include "platform/process_runner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void firstFrame(benchmark::State &state, const QString &program)
{
    for (auto _ : state) {
        const auto result = QCoro::waitFor(tolvane::runCaptured(program, {}));
        if (result.exitCode != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
    }
}

void bareWindow(benchmark::State &state)
{
    firstFrame(state, QStringLiteral(BENCH_BARE_WINDOW));
}
BENCHMARK(bareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void tolvaneWindow(benchmark::State &state)
{
    firstFrame(state, QStringLiteral(BENCH_TOLVANE));
}
BENCHMARK(tolvaneWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TOLVANE_BENCH_EXIT", "first-frame");
    qputenv("APPDATA", data.filePath(u"Roaming"_s).toUtf8());
    qputenv("LOCALAPPDATA", data.filePath(u"Local"_s).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
