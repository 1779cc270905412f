// The programs page with a list of 2,000 programs, offscreen:
// - pageOpen: the page created, shown and painted, against a plain QListView showing the same
//   2,000 names (the yardstick; "ratio" must stay at or under 2);
// - announcement: one program's progress changed and announced, the window (shell and page)
//   refreshed and repainted (must stay under 1 ms);
// - scrolling: the list scrolled from top to bottom a page at a time, each step painted; the
//   slowest frame must stay under 16 ms;
// - streamedInstall: 1,000 output lines a second for two seconds, each logged, put into the
//   program's status and progress and reported, as the queue does with a streamed install;
//   the process's CPU time over the wall time, with the window shown (the median of five
//   runs), must stay under 10 % of one core ("cpu_share_without_page": the same lines without a
//   window; "cpu_share_log_page": the window on the log page instead, which shows every line;
//   measured, without a bar).
#include "paired_ratio.h"

#include "state/app_state.h"
#include "ui/on_demand_list.h"
#include "ui/programs/apps_page.h"
#include "ui/shell/home_shell.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kPrograms = 2000;

QTemporaryDir &dataDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<AppState> stateWithPrograms()
{
    auto state = std::make_unique<AppState>();
    state->setDataFolder(dataDir().path() + u"/"_s + QString::number(qintptr(state.get())));
    // Made as the program makes it at start: each line is written to the log, not retried.
    QDir().mkpath(state->dataDir);
    state->categories.append(
        std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s}));
    state->wingetFound = true;
    for (int i = 0; i < kPrograms; ++i) {
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"Vendor%1.Program%1"_s.arg(i);
        entry->name = u"Program %1"_s.arg(i);
        entry->source = u"winget"_s;
        entry->category = u"general"_s;
        entry->installed = i % 3 == 0;
        if (i % 3 == 0)
            entry->installedVersion = u"1.2.%1"_s.arg(i);
        state->apps.append(entry);
    }
    return state;
}

// Shows `widget` in a window of the program's size and paints it once.
void showAndPaint(QWidget &widget)
{
    widget.resize(970, 800);
    widget.show();
    QCoreApplication::processEvents();
    widget.repaint();
}

void pageOpen(benchmark::State &bench)
{
    const auto state = stateWithPrograms();
    QStringList names;
    for (const auto &entry : state->apps)
        names.append(entry->name);
    measurePairedRatio(
        bench, "list_view",
        [&] {
            QStringListModel model(names);
            QListView view;
            view.setModel(&model);
            showAndPaint(view);
        },
        "apps_page",
        [&] {
            AppsPage page(*state, std::nullopt);
            showAndPaint(page);
        });
}
BENCHMARK(pageOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void announcement(benchmark::State &bench)
{
    const auto state = stateWithPrograms();
    HomeShell window(*state, 0);
    showAndPaint(window);
    AppEntry &entry = *state->apps[1];
    entry.status = InstallStatus::installing;
    int step = 0;
    for (auto _ : bench) {
        entry.progress = double(++step % 100) / 100.0;
        Q_EMIT state->changed();
        // The coalesced refresh runs in the next turn; the repaint of what it changed follows.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    bench.counters["ms_per_announcement"] = benchmark::Counter(
        double(bench.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(announcement)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2);

void scrolling(benchmark::State &bench)
{
    const auto state = stateWithPrograms();
    AppsPage page(*state, std::nullopt);
    showAndPaint(page);
    QScrollBar *bar = page.list()->verticalScrollBar();
    QList<double> frames;
    for (auto _ : bench) {
        frames.clear();
        bar->setValue(0);
        page.repaint();
        for (int value = 0; value <= bar->maximum(); value += 120) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(value);
            page.list()->viewport()->repaint();
            frames.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    bench.counters["frames"] = double(frames.size());
    bench.counters["median_frame_ms"] = frames[frames.size() / 2];
    bench.counters["slowest_frame_ms"] = frames.last();
}
BENCHMARK(scrolling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU share of one core that two seconds of 1,000 lines a second cost the process.
double streamedShare(AppState &state, benchmark::State &bench)
{
    AppEntry &entry = *state.apps[1];
    state.queue.running = true;
    state.queue.total = 1;
    entry.status = InstallStatus::installing;
    double share = 0;
    {
        int lines = 0;
        QElapsedTimer wall;
        const double cpuStart = cpuSeconds();
        wall.start();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Catch up to 1,000 lines a second of wall time, as a pipe delivers them.
            const qint64 due = wall.elapsed();
            while (lines < due) {
                ++lines;
                const QString line = u"  ██████████░░░░░░  %1 MB / 120 MB"_s.arg(lines % 120);
                state.log(u"   "_s + line);
                entry.statusText = line;
                entry.progress = double(lines % 1000) / 1000.0;
                Q_EMIT state.progressed(&entry);
            }
        });
        timer.start(1);
        while (wall.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timer.stop();
        share = (cpuSeconds() - cpuStart) / (double(wall.nsecsElapsed()) / 1e9);
        bench.counters["lines_per_s"] = double(lines) / (double(wall.nsecsElapsed()) / 1e9);
    }
    return share;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void streamedInstall(benchmark::State &bench)
{
    const auto state = stateWithPrograms();
    // Each figure is the median of the iterations: a share of two seconds swings with what
    // else the machine runs.
    QList<double> withoutPage, withPage, logPage;
    for (auto _ : bench) {
        // The same lines without a window: what logging and reporting cost by themselves.
        withoutPage.append(streamedShare(*state, bench));
        {
            // The whole window: the shell's pane with its badges and tiles, and the page.
            HomeShell window(*state, 0);
            showAndPaint(window);
            withPage.append(streamedShare(*state, bench));
        }
        HomeShell window(*state, 3);
        showAndPaint(window);
        logPage.append(streamedShare(*state, bench));
    }
    bench.counters["cpu_share_without_page"] = median(withoutPage);
    bench.counters["cpu_share_of_one_core"] = median(withPage);
    bench.counters["cpu_share_log_page"] = median(logPage);
}
BENCHMARK(streamedInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
