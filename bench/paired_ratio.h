#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <string>

// Times `baseline` and `subject` in turn within each iteration, so that both see the same
// machine state, and reports their mean times in milliseconds and subject / baseline.
template<typename Baseline, typename Subject>
void measurePairedRatio(benchmark::State &state, const std::string &baselineName, Baseline baseline,
                        const std::string &subjectName, Subject subject)
{
    qint64 baselineNs = 0;
    qint64 subjectNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        baseline();
        baselineNs += timer.nsecsElapsed();
        timer.restart();
        subject();
        subjectNs += timer.nsecsElapsed();
    }
    const double iterations = double(state.iterations());
    state.counters[baselineName + "_ms"] = double(baselineNs) / 1e6 / iterations;
    state.counters[subjectName + "_ms"] = double(subjectNs) / 1e6 / iterations;
    state.counters["ratio"] = double(subjectNs) / double(baselineNs);
}
