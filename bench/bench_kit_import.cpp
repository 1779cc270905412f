// Merging a kit into the list grows with the kit: a kit of 10,000 programs into a list of as
// many against one of 1,000 into a list of 1,000. Half of each kit is in the list already (the
// look-up every program makes), a tenth brings a category of its own. The counter "ratio" is
// the large import's time over the small one's: about 10 when the import is linear, 100 when
// it compares each program against the whole list.
//
// Each import is timed alone, from importKit's start to the end of its save; building the list
// and the kit is not timed.
#include "state/app_state.h"
#include "state/kit.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kSmall = 1'000;
constexpr int kLarge = 10'000;

QString idOf(int i)
{
    return u"Vendor%1.Program%1"_s.arg(i);
}

// A list of `size` programs, every other one of those the kit brings, in one category.
std::unique_ptr<AppState> listOf(int size, const QTemporaryDir &dir)
{
    auto state = std::make_unique<AppState>();
    state->setDataFolder(dir.path());
    state->categories
        = {std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s})};
    for (int i = 0; i < size; ++i) {
        auto entry = std::make_shared<AppEntry>();
        entry->id = idOf(2 * i);
        entry->name = u"Program %1"_s.arg(2 * i);
        entry->source = u"winget"_s;
        entry->category = u"general"_s;
        state->apps.append(entry);
    }
    return state;
}

// `size` programs: the even ones in the list, the odd ones new.
Kit kitOf(int size)
{
    Kit kit;
    for (int i = 0; i < size; ++i) {
        const QString category = u"category%1"_s.arg(i / 10);
        if (i % 10 == 0)
            kit.categories.append(Category{category, u"Category %1"_s.arg(i / 10), u"folder"_s});
        KitProgram program;
        program.entry.id = idOf(i);
        program.entry.name = u"Program %1"_s.arg(i);
        program.entry.source = u"winget"_s;
        program.entry.category = category;
        kit.programs.append(program);
    }
    return kit;
}

// The import's time in milliseconds.
double importMs(int size)
{
    QTemporaryDir dir;
    const std::unique_ptr<AppState> state = listOf(size, dir);
    Kit kit = kitOf(size);
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(state->importKit(std::move(kit), std::nullopt, false, u"kit.json"_s));
    return double(timer.nsecsElapsed()) / 1e6;
}

void kitImportGrowsLinearly(benchmark::State &bench)
{
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : bench) {
        const double small = importMs(kSmall);
        const double large = importMs(kLarge);
        smallMs += small;
        largeMs += large;
        bench.SetIterationTime((small + large) / 1e3);
    }
    const double iterations = double(bench.iterations());
    bench.counters["small_ms"] = smallMs / iterations;
    bench.counters["large_ms"] = largeMs / iterations;
    bench.counters["ratio"] = largeMs / smallMs;
}
BENCHMARK(kitImportGrowsLinearly)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
