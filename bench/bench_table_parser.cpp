// parseTable of a 1,000-row `winget list` table as a classic (before 1.29) winget writes it into
// a pipe, against a plain split of the same text into lines. The "ratio" run times both in
// alternation and reports parse ÷ split (target: at most 3).
#include "paired_ratio.h"
#include "winget/table_parser.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kRows = 1000;

// Column widths of the table; with the blanks between them 118 cells, inside the 119 a classic
// winget cuts to.
constexpr int kWidths[] = {36, 44, 16, 12, 6};
constexpr int kColumns = int(std::size(kWidths));

struct Cluster
{
    QString text;
    int cells;
};

QList<Cluster> clustersOf(const QString &text)
{
    QList<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype begin = 0;
    for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
        const QString cluster = text.sliced(begin, end - begin);
        clusters.append({cluster, clusterCells(cluster.toUcs4().value(0))});
        begin = end;
    }
    return clusters;
}

// One cell as winget's TableOutput writes it: the value padded to the column and one blank
// after it (none after the last column); a value too wide is cut to width − 1 cells and ends in
// "…", with one more blank when a wide character did not fit. `shown` gets the visible text.
QString cellText(const QString &value, int width, bool last, QString &shown)
{
    int used = 0;
    for (const Cluster &cluster : clustersOf(value))
        used += cluster.cells;
    if (used <= width) {
        shown = value;
    } else {
        shown.clear();
        used = 0;
        for (const Cluster &cluster : clustersOf(value)) {
            if (used + cluster.cells > width - 1)
                break;
            shown += cluster.text;
            used += cluster.cells;
        }
        shown += u'…';
        used += 1;
    }
    return last ? shown : shown + QString(width - used + 1, u' ');
}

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

struct TableFixture
{
    QString text;
    Table expected;

    TableFixture()
    {
        // A source update's spinner and ClearLine stand in front of the header.
        text = u"\r   - \r   \\ \r"_s + QString(120, u' ') + u'\r';
        const QStringList titles = {u"Name"_s, u"Id"_s, u"Version"_s, u"Available"_s, u"Source"_s};
        QString shown;
        for (int c = 0; c < kColumns; ++c)
            text += cellText(titles.at(c), kWidths[c], c == kColumns - 1, shown);
        text += u"\r\n"_s;
        int total = kColumns - 1;
        for (const int width : kWidths)
            total += width;
        text += QString(total, u'-') + u"\r\n"_s;
        for (int i = 0; i < kRows; ++i) {
            const QStringList values
                = {nameOf(i), idOf(i), versionOf(i),
                   i % 5 == 0 ? u"2.0."_s + QString::number(i) : QString(),
                   i % 8 == 3 ? u"msstore"_s : (i % 3 == 0 ? QString() : u"winget"_s)};
            QStringList row;
            QString line;
            for (int c = 0; c < kColumns; ++c) {
                line += cellText(values.at(c), kWidths[c], c == kColumns - 1, shown);
                row.append(shown.trimmed());
            }
            text += line + u"\r\n"_s;
            expected.append(row);
        }
    }
};

TableFixture &fixture()
{
    static TableFixture instance;
    return instance;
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
    if (parseTable(fixture().text) == fixture().expected)
        return true;
    state.SkipWithError("parseTable does not give the generated rows");
    return false;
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
