/*
 * Measures text in terminal cells the way winget counts them and prints column-aligned tables from
 * it. clustersOf splits a text into grapheme clusters and gives each 1 or 2 cells from isWide on
 * its first code point, and wingetWidth sums those cells over the NFC form. printTable sizes each
 * column from wingetWidth, drops the empty columns, shrinks the widths on a classic console, then
 * builds every row through cell. cell pads a value to its column or hands it to truncated.
 */
#include "winget_table.h"

#include "console.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

constexpr int kClassicConsoleWidth = 120;
constexpr int kClassicSizedRows = 50;

// East Asian Width W or F (Unicode's EastAsianWidth.txt, the ranges that occur in practice).
bool isWide(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
        {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
        {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
        {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
        {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
        {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
        {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
        {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
        {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18AFF},
        {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
        {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
        {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
        {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
        {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
        {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},
        {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
        {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
        {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD},
    };
    // Linear scan, so every grapheme cluster measured costs one pass over the range table.
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const auto &range) { return c >= range.first && c <= range.second; });
}

struct Cluster
{
    qsizetype begin;
    qsizetype end;
    int cells;
};

QList<Cluster> clustersOf(const QString &text)
{
    QList<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype begin = 0;
    // The loop ends when no boundary follows, since toNextBoundary then gives -1; an empty text
    // therefore yields no clusters.
    for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
        char32_t code = text.at(begin).unicode();
        // A surrogate pair is joined into its code point so characters above 0xFFFF reach isWide;
        // the begin + 1 < end test keeps a lone high surrogate from reading past its cluster.
        if (text.at(begin).isHighSurrogate() && begin + 1 < end)
            code = QChar::surrogateToUcs4(text.at(begin), text.at(begin + 1));
        clusters.append(Cluster{begin, end, isWide(code) ? 2 : 1});
        begin = end;
    }
    return clusters;
}

// UTF8TrimRightToColumnWidth and the ellipsis: at most width − 1 cells of the value, "…",
// and a blank where a wide character did not fit, so the cell is exactly `width` wide.
QString truncated(const QString &value, int width)
{
    QString kept;
    int cells = 0;
    for (const Cluster &cluster : clustersOf(value)) {
        // One cell is held back for the ellipsis. With width 4 and "日本語", "日" fits (2 cells) and
        // "本" would make 4 > 3, so the result is "日", "…" and a blank: 4 cells.
        if (cells + cluster.cells > width - 1)
            break;
        kept += QStringView(value).sliced(cluster.begin, cluster.end - cluster.begin);
        cells += cluster.cells;
    }
    kept += u'…';
    if (cells + 1 < width)
        kept += u' ';
    return kept;
}

QString cell(const QString &value, int width, bool last)
{
    const int cells = wingetWidth(value);
    if (cells > width)
        return last ? truncated(value, width) : truncated(value, width) + u' ';
    // A 3-cell value in a 5-cell column gets 3 blanks, 2 to fill the column and 1 between columns;
    // the last column is never padded.
    return last ? value : value + QString(width - cells + 1, u' ');
}

} // namespace

int wingetWidth(const QString &text)
{
    int cells = 0;
    // Normalizing first measures a decomposed sequence by its composed form, so the same text
    // counts the same whichever form it arrives in.
    for (const Cluster &cluster : clustersOf(text.normalized(QString::NormalizationForm_C)))
        cells += cluster.cells;
    return cells;
}

void printTable(const QStringList &titles, const QList<QStringList> &rows, bool classic)
{
    // On a classic console rows after the 50th do not size the columns, so a longer value there is
    // truncated by cell.
    const qsizetype sized
        = classic ? std::min<qsizetype>(rows.size(), kClassicSizedRows) : rows.size();
    QList<qsizetype> columns;
    QList<int> widths;
    for (qsizetype c = 0; c < titles.size(); ++c) {
        int valueWidth = 0;
        for (qsizetype r = 0; r < sized; ++r)
            valueWidth = std::max(valueWidth, wingetWidth(rows.at(r).value(c)));
        // The title does not keep a column alive: a column whose sized values are all empty is
        // dropped even if it has a title.
        if (valueWidth == 0)
            continue; // an empty column is left out, title and all
        columns.append(c);
        widths.append(std::max(valueWidth, wingetWidth(titles.at(c))));
    }
    if (columns.isEmpty())
        return;
    // Starts at -1 because n columns have n − 1 separators: widths 10 and 20 give -1 + 11 + 21 =
    // 30.
    int total = -1;
    for (const int width : std::as_const(widths))
        total += width + 1;
    if (classic && total >= kClassicConsoleWidth) {
        while (total > kClassicConsoleWidth - 1) {
            // Cuts one cell at a time from the widest column, the first one on a tie: a total of
            // 125 loses 6 cells to reach 119.
            --*std::max_element(widths.begin(), widths.end());
            --total;
        }
    }
    const auto printRow = [&](const QStringList &values) {
        QString line;
        for (qsizetype i = 0; i < columns.size(); ++i)
            line += cell(values.value(columns.at(i)), widths.at(i), i + 1 == columns.size());
        printLine(line);
    };
    printRow(titles);
    // The rule is as long as the final total, so it matches the shrunken widths.
    printLine(QString(total, u'-'));
    // Every row is printed, including those past the 50 that sized the columns.
    for (const QStringList &row : rows)
        printRow(row);
}

} // namespace winsim
