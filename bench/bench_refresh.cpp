// The installed-state refresh against the two winget runs it waits for, on a simulated machine
// with 400 installed packages: what the program adds over the package manager itself. Both are
// measured in turns within one run; the counter "ratio" is refresh time / winget time.
#include "sim_bench.h"

#include "platform/process_runner.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kInstalled = 400;
constexpr int kListed = 200; // half of them installed

QString idOf(int package)
{
    return u"Vendor%1.Package%1"_s.arg(package);
}

QJsonObject machine()
{
    QJsonArray packages;
    for (int i = 0; i < kInstalled + kListed / 2; ++i) {
        QJsonObject package{{u"id"_s, idOf(i)},
                            {u"name"_s, u"Package number %1"_s.arg(i)},
                            {u"source"_s, u"winget"_s},
                            {u"available"_s, u"%1.0.1"_s.arg(i)}};
        if (i < kInstalled)
            package.insert(u"installed"_s, QJsonObject{{u"version"_s, u"%1.0"_s.arg(i)}});
        packages.append(package);
    }
    return bench::machineWith(packages);
}

QList<bench::ListedApp> listed()
{
    // Packages 0, 4, 8, … (installed) and 400, 401, … (not installed).
    QList<bench::ListedApp> apps;
    for (int i = 0; i < kListed; ++i) {
        const int package = i % 2 == 0 ? i * 2 : kInstalled + i / 2;
        apps.append({idOf(package), u"Package %1"_s.arg(package)});
    }
    return apps;
}

// The two runs of an installed-package scan, side by side, with the command lines the
// inventory gives them.
QCoro::Task<> twoWingetRuns(QString winget)
{
    const QString exportFile
        = QDir::tempPath() + u"/bench_export_%1.json"_s.arg(QDateTime::currentMSecsSinceEpoch());
    const QStringList exportArgs = {u"export"_s,
                                    u"-o"_s,
                                    exportFile,
                                    u"--include-versions"_s,
                                    u"--accept-source-agreements"_s,
                                    u"--disable-interactivity"_s};
    const QStringList listArgs
        = {u"list"_s, u"--accept-source-agreements"_s, u"--disable-interactivity"_s};
    auto exported
        = runProcess({.program = winget, .arguments = exportArgs}, std::chrono::seconds(120));
    auto listed = runProcess({.program = winget, .arguments = listArgs}, std::chrono::seconds(120));
    co_await std::move(exported);
    co_await std::move(listed);
    QFile::remove(exportFile);
}

// Timed where a caller that awaits it resumes: work the awaited task leaves queued on the event
// loop for later (the refresh's launch resolution) is not part of it.
QCoro::Task<double> timedRun(std::function<QCoro::Task<>()> start)
{
    QElapsedTimer clock;
    clock.start();
    co_await start();
    co_return double(clock.nsecsElapsed()) / 1e9;
}

double secondsOf(std::function<QCoro::Task<>()> start)
{
    return QCoro::waitFor(timedRun(std::move(start)));
}

void refreshAgainstItsWingetRuns(benchmark::State &bench)
{
    test::SimMachine sim(machine());
    const auto state = bench::startedOn(sim, listed(), bench);
    if (!state)
        return;
    const QString winget = *state->winget.path();

    // The launch resolution that a refresh starts runs on after it; it is not part of the
    // refresh, and it must not run beside the next measurement either.
    const auto timedRefresh = [&state] {
        const double seconds
            = secondsOf([&state]() -> QCoro::Task<> { co_await state->installed.refresh(); });
        QCoro::waitFor(state->installed.backgroundWorkDone());
        return seconds;
    };
    std::vector<double> runs;
    std::vector<double> refreshes;
    for (auto _ : bench) {
        // In turns, so that neither always runs on a warmer machine.
        if (runs.size() % 2 == 0) {
            runs.push_back(secondsOf([&winget] { return twoWingetRuns(winget); }));
            refreshes.push_back(timedRefresh());
        } else {
            refreshes.push_back(timedRefresh());
            runs.push_back(secondsOf([&winget] { return twoWingetRuns(winget); }));
        }
        bench.SetIterationTime(refreshes.back());
        sim.clearCalls();
    }
    // The mean ratio, and the median of the iterations' own ratios, which a burst of load on
    // the machine in a few iterations does not move.
    const double runsTotal = std::accumulate(runs.cbegin(), runs.cend(), 0.0);
    const double refreshesTotal = std::accumulate(refreshes.cbegin(), refreshes.cend(), 0.0);
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.size(); ++i)
        ratios.push_back(refreshes[i] / runs[i]);
    std::sort(ratios.begin(), ratios.end());
    const double n = double(runs.size());
    bench.counters["winget_ms"] = runsTotal / n * 1000;
    bench.counters["refresh_ms"] = refreshesTotal / n * 1000;
    bench.counters["ratio"] = refreshesTotal / runsTotal;
    bench.counters["median_ratio"] = ratios[ratios.size() / 2];
    bench.counters["scanned"] = double(state->installed.packages.size()); // packages on the machine
    bench.counters["listed_installed"] = double(state->installedCount());
}
BENCHMARK(refreshAgainstItsWingetRuns)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

} // namespace
