// What the queue adds to each program over its winget install run: a batch through the queue
// (until the queue has ended, before its save and rescan) against the same winget install
// command lines run one after another straight through the process layer. Measured in turns
// within one run, on a simulated machine where nothing is installed before each batch; the
// counter "overhead_ms_per_entry" is the difference per program.
#include "sim_bench.h"

#include "platform/process_runner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kBatch = 10;

QString idOf(int i)
{
    return u"Vendor%1.Program%1"_s.arg(i);
}

// durationMs: how long each install draws its download bar and installer spinner.
QJsonObject machine(int durationMs)
{
    QJsonArray packages;
    for (int i = 0; i < kBatch; ++i) {
        packages.append(QJsonObject{{u"id"_s, idOf(i)},
                                    {u"name"_s, u"Program %1"_s.arg(i)},
                                    {u"source"_s, u"winget"_s},
                                    {u"available"_s, u"1.0"_s},
                                    {u"install"_s, QJsonObject{{u"durationMs"_s, durationMs}}}});
    }
    return bench::machineWith(packages);
}

QList<bench::ListedApp> listed()
{
    QList<bench::ListedApp> apps;
    for (int i = 0; i < kBatch; ++i)
        apps.append({idOf(i), u"Program %1"_s.arg(i), true});
    return apps;
}

// The install command lines winget received, in order.
QList<QStringList> installsOf(const test::SimMachine &sim)
{
    QList<QStringList> installs;
    const QJsonArray calls = sim.calls();
    for (const QJsonValue &call : calls) {
        const QJsonObject object = call.toObject();
        QStringList args;
        for (const QJsonValue &arg : object.value(u"args").toArray())
            args.append(arg.toString());
        if (object.value(u"tool").toString() == u"winget" && args.value(0) == u"install")
            installs.append(args);
    }
    return installs;
}

// The runs without the queue: each command line with the queue's limit and drain, its output
// read and dropped.
QCoro::Task<> bareInstalls(QString winget, QList<QStringList> commandLines, Timings timings)
{
    for (const QStringList &arguments : std::as_const(commandLines)) {
        CommandLine command{.program = winget, .arguments = arguments};
        RunOptions options{.output = OutputMode::Streamed, .drain = timings.drain};
        co_await runProcess(std::move(command), timings.streamedRunLimit, std::move(options));
    }
}

void queueEntryOverhead(benchmark::State &bench)
{
    const QJsonObject fresh = machine(int(bench.range(0)));
    test::SimMachine sim(fresh);
    const auto state = bench::startedOn(sim, listed(), bench);
    if (!state)
        return;
    const QString winget = *state->winget.path();

    // The queue has ended when queueRunning turns false (its save and rescan follow).
    QElapsedTimer clock;
    double queueEnded = 0;
    bool wasRunning = false;
    QObject::connect(state.get(), &AppState::changed, [&] {
        if (wasRunning && !state->queue.running)
            queueEnded = double(clock.nsecsElapsed()) / 1e9;
        wasRunning = state->queue.running;
    });
    const auto queuedBatch = [&] {
        sim.setState(fresh); // nothing installed, no calls
        clock.start();
        QCoro::waitFor(state->queue.run(state->apps, QueueMode::install));
        QCoro::waitFor(state->installed.backgroundWorkDone());
        return queueEnded;
    };
    const auto everyEntryDone = [&state] {
        return std::all_of(state->queue.entries.cbegin(), state->queue.entries.cend(),
                           [](const auto &entry) { return entry->status == InstallStatus::done; });
    };

    // A first batch, unmeasured, gives the command lines the queue runs.
    queuedBatch();
    const QList<QStringList> commandLines = installsOf(sim);
    if (commandLines.size() != kBatch || !everyEntryDone()) {
        bench.SkipWithError("the queue did not run every install");
        return;
    }
    const auto bareBatch = [&] {
        sim.setState(fresh);
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(bareInstalls(winget, commandLines, state->winget.timings()));
        return double(timer.nsecsElapsed()) / 1e9;
    };

    std::vector<double> bare;
    std::vector<double> queued;
    for (auto _ : bench) {
        // In turns, so that neither always runs on a warmer machine.
        if (bare.size() % 2 == 0) {
            bare.push_back(bareBatch());
            queued.push_back(queuedBatch());
        } else {
            queued.push_back(queuedBatch());
            bare.push_back(bareBatch());
        }
        if (!everyEntryDone()) {
            bench.SkipWithError("an install of the queue failed");
            return;
        }
        bench.SetIterationTime(queued.back());
    }
    // Per program: the means, and the median of the iterations' own differences, which a burst
    // of load on the machine in a few iterations does not move.
    const double bareTotal = std::accumulate(bare.cbegin(), bare.cend(), 0.0);
    const double queuedTotal = std::accumulate(queued.cbegin(), queued.cend(), 0.0);
    std::vector<double> overheads;
    for (size_t i = 0; i < bare.size(); ++i)
        overheads.push_back(queued[i] - bare[i]);
    std::sort(overheads.begin(), overheads.end());
    const double runs = double(bare.size()) * kBatch;
    bench.counters["bare_ms_per_entry"] = bareTotal / runs * 1000;
    bench.counters["queued_ms_per_entry"] = queuedTotal / runs * 1000;
    bench.counters["overhead_ms_per_entry"] = (queuedTotal - bareTotal) / runs * 1000;
    bench.counters["median_overhead_ms_per_entry"]
        = overheads[overheads.size() / 2] / kBatch * 1000;
}
// Installs that print their lines at once, and installs that stream a bar and a spinner for
// 200 ms (each redraw is a line or a progress report the queue handles).
BENCHMARK(queueEntryOverhead)
    ->ArgName("durationMs")
    ->Arg(0)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
