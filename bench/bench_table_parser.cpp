// parseTable of a 1,000-row `winget list` table as a classic (before 1.29) winget writes it into
// a pipe, against a plain split of the same text into lines. The simulator writes the table, as
// it does for every test: columns sized by the first 50 rows and shrunk to 119 cells, values too
// wide cut with "…". The "ratio" run times both in alternation and reports parse ÷ split
// (target: at most 3).
#include "paired_ratio.h"
#include "sim_bench.h"
#include "winget/table_parser.h"

#include <QProcess>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kRows = 1000;

QString nameOf(int i)
{
    const QString n = QString::number(i);
    switch (i % 10) {
    case 0:
        return u"Microsoft Visual Studio Code "_s + n;
    case 1:
        return u"תוכנת ניהול משימות "_s + n;
    case 2:
        return u"阿里云盘 "_s + n;
    case 3:
        return u"Microsoft Windows Desktop Runtime - 8.0.11 (x64) "_s + n; // cut with "…"
    case 4:
        return u"עורך־טקסט ‏"_s + n; // maqaf and a direction mark: one cell each
    case 5:
        return u"英特尔® 显卡控制中心 显卡控制中心 "_s + n; // wide, cut with "…"
    case 6:
        return u"שָׁלוֹם עולם "_s + n; // points: no cells of their own
    case 7:
        return u"카카오톡 "_s + n;
    default:
        return u"Program "_s + n;
    }
}

QString idOf(int i)
{
    const QString n = QString::number(i);
    switch (i % 8) {
    case 0:
        return u"Adobe AIR "_s + n; // ARP ids can hold blanks
    case 1:
        return u"MSIX\\Microsoft.WindowsCalculator_11.2405.2.0_x64__8wekyb3d8bbwe"_s + n;
    case 2:
        return u"ARP\\Machine\\X64\\{6F320B93-EE3C-4826-85E0-ADF79F8D"_s + n + u'}';
    case 3:
        return u"9NKSQGP7F2NH"_s;
    default:
        return u"Vendor"_s + QString::number(i % 700) + u".Program"_s + n;
    }
}

QString versionOf(int i)
{
    switch (i % 6) {
    case 0:
        return u"Unknown"_s;
    case 1:
        return u"< 3.0.1"_s;
    case 2:
        return u"ad 9.0.4"_s;
    default:
        return u"1."_s + QString::number(i % 97) + u'.' + QString::number(i);
    }
}

QString sourceOf(int i)
{
    return i % 8 == 3 ? u"msstore"_s : (i % 3 == 0 ? QString() : u"winget"_s);
}

// The simulator's `winget list` on a machine with kRows installed packages.
struct TableFixture
{
    QString text;
    QList<QStringList> listed; // name, id and version of each package, in the machine's order

    TableFixture()
    {
        QJsonArray packages;
        for (int i = 0; i < kRows; ++i) {
            QJsonObject package{{u"id"_s, idOf(i)},
                                {u"name"_s, nameOf(i)},
                                {u"source"_s, sourceOf(i)},
                                {u"installed"_s, QJsonObject{{u"version"_s, versionOf(i)}}}};
            if (i % 5 == 0)
                package.insert(u"available"_s, QString(u"2.0."_s + QString::number(i)));
            packages.append(package);
            listed.append({nameOf(i), idOf(i), versionOf(i)});
        }
        test::SimMachine sim(bench::machineWith(packages));
        QProcess winget;
        winget.start(sim.simBin() + u"/winget"_s, {u"list"_s});
        if (!winget.waitForFinished(60'000))
            winget.kill();
        text = QString::fromUtf8(winget.readAllStandardOutput());
    }
};

TableFixture &fixture()
{
    static TableFixture instance;
    return instance;
}

// A cell shows its value, or the value cut where it ends in "…".
bool shows(const QString &cell, const QString &value)
{
    return cell == value || (cell.endsWith(u'…') && value.startsWith(cell.chopped(1).trimmed()));
}

void plainSplitOnce()
{
    const QStringList lines = fixture().text.split(u'\n');
    benchmark::DoNotOptimize(lines.size());
}

void parseOnce()
{
    const Table table = parseTable(fixture().text);
    benchmark::DoNotOptimize(table.size());
}

// The parse must read the table as a person would; a faster wrong parse measures nothing.
bool parsesRight(benchmark::State &state)
{
    const Table table = parseTable(fixture().text);
    bool right = table.size() == kRows;
    for (qsizetype r = 0; right && r < table.size(); ++r) {
        for (qsizetype c = 0; c < fixture().listed.at(r).size(); ++c)
            right = right && shows(table.at(r).value(c), fixture().listed.at(r).at(c));
    }
    if (!right)
        state.SkipWithError("parseTable does not give the listed packages");
    return right;
}

void plainSplit(benchmark::State &state)
{
    for (auto _ : state)
        plainSplitOnce();
}
BENCHMARK(plainSplit)->Unit(benchmark::kMillisecond);

void tableParse(benchmark::State &state)
{
    if (!parsesRight(state))
        return;
    for (auto _ : state)
        parseOnce();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(tableParse)->Unit(benchmark::kMillisecond);

void ratio(benchmark::State &state)
{
    if (!parsesRight(state))
        return;
    measurePairedRatio(state, "split", plainSplitOnce, "parse", parseOnce);
}
BENCHMARK(ratio)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
