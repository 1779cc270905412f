// Loading and saving a list of 10,000 programs through AppState, against reading and parsing
// the same file with QJsonDocument alone. The "ratio" run times both in alternation and reports
// load+save ÷ parse (target: at most 2). parseRecords, writeText and writeFileSynced time the
// parts of load + save on their own.
#include "paired_ratio.h"
#include "state/app_state.h"
#include "state/list_file.h"
#include "state/list_file_saver.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// A folder holding an apps.json of 10,000 programs in 20 categories, as the system writes it.
struct ListFixture
{
    QTemporaryDir dir;
    QString listFile = dir.filePath(u"apps.json"_s);

    ListFixture()
    {
        QList<std::shared_ptr<Category>> categories;
        for (int i = 0; i < 19; ++i)
            categories.append(std::make_shared<Category>(Category{
                u"cat"_s + QString::number(i), u"קטגוריה "_s + QString::number(i), u"folder"_s}));
        categories.append(
            std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s}));
        QList<std::shared_ptr<AppEntry>> apps;
        for (int i = 0; i < 10000; ++i) {
            auto entry = std::make_shared<AppEntry>();
            entry->id = u"Vendor"_s + QString::number(i % 700) + u".Program"_s + QString::number(i);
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
        QFile file(listFile);
        file.open(QIODevice::WriteOnly);
        file.write(listFileText(categories, apps));
    }
};

ListFixture &fixture()
{
    static ListFixture instance;
    return instance;
}

void parseOnce()
{
    QFile file(fixture().listFile);
    file.open(QIODevice::ReadOnly);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    benchmark::DoNotOptimize(document.isObject());
}

void loadAndSaveOnce()
{
    AppState state;
    state.setDataFolder(fixture().dir.path());
    QCoro::waitFor(state.load());
    benchmark::DoNotOptimize(state.apps.size());
}

void jsonDocumentParse(benchmark::State &state)
{
    for (auto _ : state)
        parseOnce();
}
BENCHMARK(jsonDocumentParse)->Unit(benchmark::kMillisecond);

void appStateLoadAndSave(benchmark::State &state)
{
    for (auto _ : state)
        loadAndSaveOnce();
}
BENCHMARK(appStateLoadAndSave)->Unit(benchmark::kMillisecond);

// The parts of load + save, to see where the time goes.
void parseRecords(benchmark::State &state)
{
    QFile file(fixture().listFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseListFile(bytes).content->apps.size());
}
BENCHMARK(parseRecords)->Unit(benchmark::kMillisecond);

void writeText(benchmark::State &state)
{
    QFile file(fixture().listFile);
    file.open(QIODevice::ReadOnly);
    const ListFileContent content = *parseListFile(file.readAll()).content;
    for (auto _ : state)
        benchmark::DoNotOptimize(listFileText(content.categories, content.apps).size());
}
BENCHMARK(writeText)->Unit(benchmark::kMillisecond);

void writeFileSynced(benchmark::State &state)
{
    QFile file(fixture().listFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QString copy = fixture().dir.filePath(u"copy.json"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFileSaver::writeFile(copy, bytes).has_value());
}
BENCHMARK(writeFileSynced)->Unit(benchmark::kMillisecond)->UseRealTime();

void emptyStateLifetime(benchmark::State &state)
{
    for (auto _ : state) {
        AppState appState;
        benchmark::DoNotOptimize(appState.apps.size());
    }
}
BENCHMARK(emptyStateLifetime)->Unit(benchmark::kMillisecond);

void ratio(benchmark::State &state)
{
    measurePairedRatio(state, "parse", parseOnce, "load_save", loadAndSaveOnce);
}
BENCHMARK(ratio)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
