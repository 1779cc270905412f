// Time from starting the process to its first frame: tolvane (TOLVANE_BENCH_EXIT=first-frame)
// against a bare Qt Widgets window of the same size. Both print the steady clock's reading right
// after their first frame, so that neither the start-up work that follows nor the ending of the
// process counts. Both run offscreen, with the data folders in a fresh temporary folder, in turn
// within each iteration; the figure that counts is "ratio" (it must stay at or under 1.2).
// "ratio_to_one_line" compares with the bare window showing one line of text, which pays the
// font system's start (reading its configuration, listing the fonts) that the bare window skips.
#include "platform/process_runner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Nanoseconds from starting `program` to its first frame; nothing when it failed.
std::optional<qint64> timeToFirstFrame(const QString &program, const QStringList &arguments = {})
{
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    const auto result = QCoro::waitFor(tolvane::runProcess(
        tolvane::CommandLine{.program = program, .arguments = arguments}, std::chrono::minutes(1)));
    bool isNumber = false;
    const qint64 drawn = result.stdOut.trimmed().toLongLong(&isNumber);
    if (result.exitCode != 0 || !isNumber)
        return std::nullopt;
    return drawn - std::chrono::nanoseconds(started).count();
}

void firstFrame(benchmark::State &state)
{
    qint64 bareNs = 0;
    qint64 textNs = 0;
    qint64 tolvaneNs = 0;
    for (auto _ : state) {
        const auto bare = timeToFirstFrame(QStringLiteral(BENCH_BARE_WINDOW));
        const auto text = timeToFirstFrame(QStringLiteral(BENCH_BARE_WINDOW), {u"--text"_s});
        const auto tolvane = timeToFirstFrame(QStringLiteral(BENCH_TOLVANE));
        if (!bare || !text || !tolvane) {
            state.SkipWithError("a program did not report its first frame");
            return;
        }
        bareNs += *bare;
        textNs += *text;
        tolvaneNs += *tolvane;
    }
    const double iterations = double(state.iterations());
    state.counters["bare_ms"] = double(bareNs) / 1e6 / iterations;
    state.counters["one_line_ms"] = double(textNs) / 1e6 / iterations;
    state.counters["tolvane_ms"] = double(tolvaneNs) / 1e6 / iterations;
    state.counters["ratio"] = double(tolvaneNs) / double(bareNs);
    state.counters["ratio_to_one_line"] = double(tolvaneNs) / double(textNs);
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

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
