#include "winget/table_parser.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isSpinnerChar(QChar c)
{
    return c == u'-' || c == u'\\' || c == u'|' || c == u'/';
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QStringView trimmedEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.first(end);
}

// One grapheme cluster of a line: UTF-16 range [begin, end), its first character and its cells.
struct Cluster
{
    qsizetype begin;
    qsizetype end;
    QChar first;
    int cells;
};

// Whether a character is a grapheme cluster of its own whatever stands beside it: no mark, no
// joiner or variation selector, no Hangul jamo, no prepended or spacing sign that combines
// although it is a letter, no half of a surrogate pair.
bool standsAlone(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x300)
        return true;
    if (c.isSurrogate() || c.isMark())
        return false;
    const bool joiner
        = u == 0x200C || u == 0x200D || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFF9E || u == 0xFF9F;
    const bool jamo = (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F)
                      || (u >= 0xD7B0 && u <= 0xD7FF);
    const bool prepend = (u >= 0x0600 && u <= 0x0605) || u == 0x06DD || u == 0x070F || u == 0x0890
                         || u == 0x0891 || u == 0x08E2 || u == 0x0D4E;
    const bool spacingLetter = u == 0x0E33 || u == 0x0EB3;
    return !joiner && !jamo && !prepend && !spacingLetter;
}

// Calls visit(Cluster) for every grapheme cluster of `line`, in order. Most lines (Latin,
// Hebrew without points, CJK, block characters) hold only characters that stand alone, one
// cluster each; the boundary finder is only asked for lines that need it.
template<typename Visit>
void forEachCluster(QStringView line, Visit &&visit)
{
    if (std::all_of(line.begin(), line.end(), standsAlone)) {
        for (qsizetype i = 0; i < line.size(); ++i)
            visit(Cluster{i, i + 1, line.at(i), clusterCells(line.at(i).unicode())});
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    qsizetype begin = 0;
    for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
        char32_t code = line.at(begin).unicode();
        if (line.at(begin).isHighSurrogate() && begin + 1 < end
            && line.at(begin + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(line.at(begin), line.at(begin + 1));
        visit(Cluster{begin, end, line.at(begin), clusterCells(code)});
        begin = end;
    }
}

// A line as a terminal would show it: the last non-blank segment between carriage returns,
// without trailing white space; leading spaces stay, they carry the alignment.
QStringView cleanLine(QStringView piece)
{
    qsizetype end = piece.size();
    while (true) {
        qsizetype cr = end - 1;
        while (cr >= 0 && piece.at(cr) != u'\r')
            --cr;
        const QStringView segment = piece.sliced(cr + 1, end - cr - 1);
        if (!isBlank(segment))
            return trimmedEnd(segment);
        if (cr < 0)
            return {};
        end = cr;
    }
}

// "^\s*-{8,}\s*$"
bool isSeparator(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    const qsizetype hyphensFrom = i;
    while (i < line.size() && line.at(i) == u'-')
        ++i;
    if (i - hyphensFrom < 8)
        return false;
    return isBlank(line.sliced(i));
}

// Every non-blank title that follows a blank starts a column; spinner leftovers in front of
// the first title start none.
QList<int> columnStarts(QStringView header)
{
    QList<int> starts;
    int position = 0;
    bool leading = true;
    bool afterSpace = true;
    forEachCluster(header, [&](const Cluster &cluster) {
        const bool single = cluster.end - cluster.begin == 1;
        if (leading && single && (cluster.first == u' ' || isSpinnerChar(cluster.first))) {
            position += 1;
            return;
        }
        if (cluster.first != u' ' && afterSpace)
            starts.append(position);
        leading = false;
        afterSpace = single && cluster.first == u' ';
        position += cluster.cells;
    });
    return starts;
}

struct Cut
{
    QStringList cells;
    // Some column start (after the first) has a non-blank character in the cell before it:
    // the row does not line up with the header.
    bool misaligned = false;
};

Cut cutRow(QStringView line, const QList<int> &starts)
{
    const qsizetype count = starts.size();
    QList<qsizetype> from(count + 1, line.size());
    from[0] = 0;
    Cut cut;
    int position = 0;
    qsizetype next = 1;  // the next column whose first cluster is still to be found
    qsizetype check = 1; // the next column start whose cell before it is still to be checked
    forEachCluster(line, [&](const Cluster &cluster) {
        while (next < count && position >= starts.at(next))
            from[next++] = cluster.begin;
        while (check < count && starts.at(check) - 1 < position + cluster.cells) {
            if (starts.at(check) - 1 >= position && !cluster.first.isSpace())
                cut.misaligned = true;
            ++check;
        }
        position += cluster.cells;
    });
    cut.cells.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        cut.cells.append(line.sliced(from.at(i), from.at(i + 1) - from.at(i)).trimmed().toString());
    return cut;
}

// For a row that does not line up: every column start that falls inside a word moves to the
// nearer end of that word (to its start on a tie), so whole words stay together.
QList<int> realignedStarts(QStringView line, const QList<int> &starts)
{
    QList<Cluster> clusters;
    QList<int> positions;
    int position = 0;
    forEachCluster(line, [&](const Cluster &cluster) {
        clusters.append(cluster);
        positions.append(position);
        position += cluster.cells;
    });
    QList<int> result = starts;
    for (qsizetype k = 1; k < starts.size(); ++k) {
        const int cell = starts.at(k) - 1;
        qsizetype i = 0;
        while (i < clusters.size() && positions.at(i) + clusters.at(i).cells <= cell)
            ++i;
        if (i == clusters.size() || clusters.at(i).first.isSpace())
            continue;
        qsizetype first = i;
        while (first > 0 && !clusters.at(first - 1).first.isSpace())
            --first;
        qsizetype last = i;
        while (last + 1 < clusters.size() && !clusters.at(last + 1).first.isSpace())
            ++last;
        const int wordStart = positions.at(first);
        const int wordEnd = positions.at(last) + clusters.at(last).cells;
        result[k] = starts.at(k) - wordStart <= wordEnd - starts.at(k) ? wordStart : wordEnd;
    }
    for (qsizetype k = 1; k < result.size(); ++k)
        result[k] = std::max(result.at(k), result.at(k - 1));
    return result;
}

QStringList rowOf(QStringView line, const QList<int> &starts)
{
    Cut cut = cutRow(line, starts);
    if (cut.cells.size() < 2 || !cut.cells.at(1).contains(u' ') || !cut.misaligned)
        return cut.cells;
    // A row that does not line up and whose id cell holds a blank: split at runs of blanks
    // when that gives one piece per column, else keep the words whole around each start.
    static const QRegularExpression blanks(u"\\s{2,}"_s);
    const QStringList pieces = line.trimmed().toString().split(blanks);
    if (pieces.size() == starts.size())
        return pieces;
    return cutRow(line, realignedStarts(line, starts)).cells;
}

} // namespace

int clusterCells(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF)
                      || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                      || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                      || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF)
                      || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

QStringList sliceByCells(QStringView line, const QList<int> &starts)
{
    return cutRow(line, starts).cells;
}

Table parseTable(const QString &text)
{
    QList<QStringView> lines;
    for (const QStringView piece : QStringView(text).tokenize(u'\n'))
        lines.append(cleanLine(piece));

    qsizetype separator = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (isSeparator(lines.at(i))) {
            separator = i;
            break;
        }
    }
    if (separator < 0)
        return {};
    const QList<int> starts = columnStarts(lines.at(separator - 1));
    if (starts.size() < 2)
        return {};

    Table table;
    for (qsizetype i = separator + 1; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (isBlank(line))
            break;
        if (isSeparator(line))
            continue;
        table.append(rowOf(line, starts));
    }
    return table;
}

} // namespace tolvane
