// The queue page under load, in the window as the program shows it (offscreen):
// - queuePageOpens: a page of a 200-program queue against a plain QListView of 200 names, each
//   built, laid out and painted once ("ratio": page / list view in wall time, "cpu_ratio" in
//   the UI thread's processor time, each the median of paired runs);
// - progressAnnouncement: one progress report of the running program of a 200-program queue,
//   from the announcement to the repainted window (median per announcement);
// - streamedInstallCpu: an install run that prints 1,000 lines a second for 3 seconds; the
//   share of one core the window process used meanwhile ("cpu_share"), and whether every line
//   reached the log and the card's status line showed the last one.
#include "sim_bench.h"

#include "state/app_state.h"
#include "ui/queue/queue_card.h"
#include "ui/queue/queue_page.h"
#include "ui/shell/home_shell.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QStringListModel>
#include <QTimer>

#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kQueueSize = 200;
const QSize kPageSize(970, 760);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A state whose queue holds `count` programs: the first done, the second running, the rest
// waiting.
std::unique_ptr<AppState> queuedState(int count)
{
    auto state = std::make_unique<AppState>();
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"Vendor%1.Program%1"_s.arg(i);
        entry->name = u"Program %1"_s.arg(i);
        entry->source = u"winget"_s;
        entry->status = i == 0   ? InstallStatus::done
                        : i == 1 ? InstallStatus::installing
                                 : InstallStatus::waiting;
        entry->statusText = i == 0 ? u"ההתקנה הצליחה"_s : u"ממתינה"_s;
        if (i == 0)
            entry->exitCode = 0;
        state->apps.append(entry);
    }
    state->queue.entries = state->apps;
    state->queue.running = true;
    state->queue.total = count;
    state->queue.index = 1;
    return state;
}

// The UI thread's processor time: what the work costs, whatever else the machine runs.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct OpenCost
{
    double wallMs;
    double cpuMs;
};

// Built, laid out and painted once.
template<typename Widget>
OpenCost open(const std::function<Widget *()> &make, std::vector<std::unique_ptr<QWidget>> &keep)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuMs();
    Widget *widget = make();
    widget->resize(kPageSize);
    widget->show();
    widget->repaint();
    const OpenCost cost{double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
    keep.emplace_back(widget);
    return cost;
}

void queuePageOpens(benchmark::State &bench)
{
    const auto state = queuedState(kQueueSize);
    QStringList names;
    for (const auto &entry : std::as_const(state->queue.entries))
        names.append(entry->name);
    QStringListModel model(names);
    const std::function<QListView *()> listView = [&model] {
        auto *view = new QListView;
        view->setModel(&model);
        return view;
    };
    const std::function<QueuePage *()> queuePage = [&state] {
        return new QueuePage(*state);
    };

    std::vector<double> plainWall, pageWall, wallRatios, plainCpu, pageCpu, cpuRatios;
    for (auto _ : bench) {
        std::vector<std::unique_ptr<QWidget>> keep; // destroyed outside the timing
        // In turns, so that neither always runs second.
        OpenCost plain{}, page{};
        if (plainWall.size() % 2 == 0) {
            plain = open(listView, keep);
            page = open(queuePage, keep);
        } else {
            page = open(queuePage, keep);
            plain = open(listView, keep);
        }
        plainWall.push_back(plain.wallMs);
        pageWall.push_back(page.wallMs);
        wallRatios.push_back(page.wallMs / plain.wallMs);
        plainCpu.push_back(plain.cpuMs);
        pageCpu.push_back(page.cpuMs);
        cpuRatios.push_back(page.cpuMs / plain.cpuMs);
        bench.SetIterationTime(page.wallMs / 1000);
        keep.clear();
        QCoreApplication::processEvents();
    }
    bench.counters["list_view_ms"] = median(plainWall);
    bench.counters["queue_page_ms"] = median(pageWall);
    bench.counters["ratio"] = median(wallRatios);
    bench.counters["list_view_cpu_ms"] = median(plainCpu);
    bench.counters["queue_page_cpu_ms"] = median(pageCpu);
    bench.counters["cpu_ratio"] = median(cpuRatios);
}
BENCHMARK(queuePageOpens)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void progressAnnouncement(benchmark::State &bench)
{
    const auto state = queuedState(kQueueSize);
    TolvaneApp window(*state, 2);
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    AppEntry &running = *state->queue.entries[1];
    std::vector<double> costs;
    int step = 0;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        running.progress = (step % 100) / 100.0;
        running.statusText = u"  ████████████░░░░░░░░  %1 MB / 120 MB"_s.arg(step % 120);
        ++step;
        Q_EMIT state->changed();
        // The coalesced refresh, then the repaint of what it changed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        costs.push_back(ms);
        bench.SetIterationTime(ms / 1000);
    }
    bench.counters["median_ms"] = median(costs);
    bench.counters["p90_ms"] = [&costs] {
        std::sort(costs.begin(), costs.end());
        return costs[costs.size() * 9 / 10];
    }();
}
BENCHMARK(progressAnnouncement)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString loudLine(int i)
{
    return u"Extracting C:\\Program Files\\Loud Vendor\\Loud App\\lib\\module-%1.dll"_s.arg(i);
}

// A winget whose install prints `lines` lines, ten every 10 ms, stays quiet for 300 ms and then
// lets the simulator's winget install the package, silently (the queue checks afterwards that
// the package is there); every other command is the simulator's winget.
void writeLoudWinget(const QString &folder, const QString &simBin, int lines)
{
    QByteArray script = "#!/bin/sh\nif [ \"$1\" = install ]; then\n  \"";
    script += simBin.toUtf8() + "/winsim\" pieces 10";
    for (int i = 0; i < lines; i += 10) {
        QByteArray piece;
        for (int j = i; j < qMin(lines, i + 10); ++j)
            piece += loudLine(j).toUtf8() + "\r\n";
        script += ' ' + piece.toHex();
    }
    script += "\n  sleep 0.3\n  exec \"" + simBin.toUtf8() + "/winget\" \"$@\" >/dev/null\nfi\n";
    script += "exec \"" + simBin.toUtf8() + "/winget\" \"$@\"\n";
    QFile file(folder + u"/winget"_s);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void streamedInstallCpu(benchmark::State &bench)
{
    constexpr int kLines = 3000;
    test::SimMachine sim(bench::machineWith(QJsonArray{QJsonObject{{u"id"_s, u"Loud.App"_s},
                                                                   {u"name"_s, u"Loud App"_s},
                                                                   {u"source"_s, u"winget"_s},
                                                                   {u"available"_s, u"1.0"_s}}}));
    const QString loud = sim.folder() + u"/loud"_s;
    QDir().mkpath(loud);
    writeLoudWinget(loud, sim.simBin(), kLines);
    sim.setEnv("PATH", loud + u':' + qEnvironmentVariable("PATH"));
    const auto state = bench::startedOn(sim, {{u"Loud.App"_s, u"Loud App"_s, true}}, bench);
    if (!state)
        return;
    TolvaneApp window(*state, 2);
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();

    const QString last = loudLine(kLines - 1);
    std::vector<double> shares, rates;
    bool lastShown = true;
    qsizetype logged = 0;
    const auto logConnection
        = QObject::connect(state.get(), &AppState::logged, [&](const QString &line) {
              if (!line.contains(u"Extracting C:"_s))
                  return;
              ++logged;
              if (!line.endsWith(last))
                  return;
              // While the install is quiet after its last line, the card must show that line.
              QTimer::singleShot(150, [&] {
                  auto *page = qobject_cast<QueuePage *>(window.shell()->currentPage());
                  const QList<QueueCard *> cards = page ? page->cards() : QList<QueueCard *>();
                  lastShown = lastShown && !cards.isEmpty() && cards.first()->statusText() == last;
              });
          });
    for (auto _ : bench) {
        logged = 0;
        bool running = false;
        QElapsedTimer wall;
        double cpuAtStart = cpuSeconds();
        double cpuAtEnd = 0, wallAtEnd = 0;
        const auto watch = QObject::connect(state.get(), &AppState::changed, [&] {
            if (running && !state->queue.running && wallAtEnd == 0) {
                cpuAtEnd = cpuSeconds();
                wallAtEnd = double(wall.nsecsElapsed()) / 1e9;
            }
            running = state->queue.running;
        });
        wall.start();
        cpuAtStart = cpuSeconds();
        QCoro::waitFor(state->queue.run(state->apps, QueueMode::install));
        QCoro::waitFor(state->installed.backgroundWorkDone());
        QObject::disconnect(watch);
        if (logged != kLines || state->queue.entries.first()->status != InstallStatus::done) {
            bench.SkipWithError("the install did not log every line, or failed");
            return;
        }
        shares.push_back((cpuAtEnd - cpuAtStart) / wallAtEnd);
        rates.push_back(kLines / (wallAtEnd - 0.3));
        bench.SetIterationTime(wallAtEnd);
    }
    QObject::disconnect(logConnection);
    bench.counters["cpu_share"] = median(shares);
    bench.counters["lines_per_s"] = median(rates);
    bench.counters["last_line_shown"] = lastShown ? 1 : 0;
}
BENCHMARK(streamedInstallCpu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);
    qputenv("WINSIM_BIN", WINSIM_BIN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
