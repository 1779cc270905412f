// Loading and saving a list of 1,000 programs in 20 categories, a large list as users keep them.
//
// loadAndSave is AppState's load at start-up followed by one complete save: the text built on
// this thread, then written to a file of its own, flushed to the disk and renamed over the list
// by the saver's worker thread. Its bar is one frame, 16 ms of real time; "frames" is the real
// time per load + save in frames. The CPU column is this thread's time alone, the share the UI
// thread spends: the disk write is never on it.
//
// The parts: parseDocument is QJsonDocument alone on the file's bytes, parseRecords the whole
// reading into records (the document and the records built from it), writeText builds the text
// a save writes, writeFileSynced is the worker's write on its own (real time: it waits for the
// disk).
#include "state/app_state.h"
#include "state/list_file.h"
#include "state/list_file_saver.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kPrograms = 1000;
constexpr double kFrameMs = 16;

// A folder holding an apps.json of kPrograms programs in 20 categories, as the system writes it.
struct ListFixture
{
    QTemporaryDir dir;
    QString listFile = dir.filePath(u"apps.json"_s);
    QByteArray bytes;

    ListFixture()
    {
        QList<std::shared_ptr<Category>> categories;
        for (int i = 0; i < 19; ++i)
            categories.append(std::make_shared<Category>(Category{
                u"cat"_s + QString::number(i), u"קטגוריה "_s + QString::number(i), u"folder"_s}));
        categories.append(
            std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s}));
        QList<std::shared_ptr<AppEntry>> apps;
        for (int i = 0; i < kPrograms; ++i) {
            auto entry = std::make_shared<AppEntry>();
            entry->id = u"Vendor"_s + QString::number(i % 70) + u".Program"_s + QString::number(i);
            entry->name = u"Program \"number\" "_s + QString::number(i) + u" תוכנה"_s;
            entry->source = i % 10 == 0 ? u"msstore"_s : u"winget"_s;
            entry->selected = i % 3 == 0;
            if (i % 7 == 0)
                entry->installArgs = u"--scope machine"_s;
            if (i % 11 == 0)
                entry->uninstallCommand = u"\"C:\\Program Files\\X\\unins000.exe\" /S"_s;
            entry->category = categories[i % 20]->id;
            apps.append(entry);
        }
        bytes = listFileText(categories, apps);
        QFile file(listFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("the list file of the benchmark cannot be written");
    }
};

ListFixture &fixture()
{
    static ListFixture instance;
    return instance;
}

void loadAndSave(benchmark::State &state)
{
    qint64 elapsedNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        AppState appState;
        appState.setDataFolder(fixture().dir.path());
        QCoro::waitFor(appState.load());
        const bool saved = QCoro::waitFor(appState.save());
        elapsedNs += timer.nsecsElapsed();
        if (!saved || appState.apps.size() != kPrograms)
            state.SkipWithError("the list was not loaded and saved whole");
    }
    state.counters["frames"] = double(elapsedNs) / 1e6 / kFrameMs / double(state.iterations());
}
BENCHMARK(loadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void parseDocument(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(fixture().bytes).isObject());
}
BENCHMARK(parseDocument)->Unit(benchmark::kMillisecond);

void parseRecords(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseListFile(fixture().bytes).content->apps.size());
}
BENCHMARK(parseRecords)->Unit(benchmark::kMillisecond);

void writeText(benchmark::State &state)
{
    const ListFileContent content = *parseListFile(fixture().bytes).content;
    for (auto _ : state)
        benchmark::DoNotOptimize(listFileText(content.categories, content.apps).size());
}
BENCHMARK(writeText)->Unit(benchmark::kMillisecond);

void writeFileSynced(benchmark::State &state)
{
    const QString copy = fixture().dir.filePath(u"copy.json"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFileSaver::writeFile(copy, fixture().bytes).has_value());
}
BENCHMARK(writeFileSynced)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
