// The installed-state refresh against the two winget runs it waits for, on a simulated machine
// with 400 installed packages: what the program adds over the package manager itself. Both are
// measured in turns within one run; the counter "ratio" is refresh time / winget time.
#include "sim_bench.h"

#include "platform/process_runner.h"

#include <QDateTime>
#include <QElapsedTimer>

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
    auto exported = runCaptured(winget, exportArgs);
    auto listed = runCaptured(winget, listArgs);
    co_await std::move(exported);
    co_await std::move(listed);
    QFile::remove(exportFile);
}

double secondsOf(QCoro::Task<> task)
{
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(std::move(task));
    return double(clock.nsecsElapsed()) / 1e9;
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
        const double seconds = secondsOf(state->refreshInstalled());
        QCoro::waitFor(state->backgroundWorkDone());
        return seconds;
    };
    double runs = 0;
    double refreshes = 0;
    int turn = 0;
    for (auto _ : bench) {
        double refresh = 0;
        // In turns, so that neither always runs on a warmer machine.
        if (turn++ % 2 == 0) {
            runs += secondsOf(twoWingetRuns(winget));
            refresh = timedRefresh();
        } else {
            refresh = timedRefresh();
            runs += secondsOf(twoWingetRuns(winget));
        }
        refreshes += refresh;
        bench.SetIterationTime(refresh);
        sim.clearCalls();
    }
    const double n = double(bench.iterations());
    bench.counters["winget_ms"] = runs / n * 1000;
    bench.counters["refresh_ms"] = refreshes / n * 1000;
    bench.counters["ratio"] = refreshes / runs;
    bench.counters["installed"] = double(state->installedCount());
}
BENCHMARK(refreshAgainstItsWingetRuns)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runSimulatorBenchmarks(argc, argv);
}
