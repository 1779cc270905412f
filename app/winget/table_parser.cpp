#include "winget/table_parser.h"

#include "platform/blank_text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isSpinnerChar(QChar c)
{
    return c == u'-' || c == u'\\' || c == u'|' || c == u'/';
}

// QChar::isSpace without its table look-up: the tab and line controls, U+0085 and the
// space, line and paragraph separators.
inline bool isWhite(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u == 0x20) | (char16_t(u - 0x09) <= 0x0D - 0x09);
    if (u < 0x1680)
        return u == 0x85 || u == 0xA0;
    return u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F
           || u == 0x205F || u == 0x3000;
}

// Without white space at its end. Cells end in runs of padding blanks of any length: they are
// counted four at a time, the blanks at the end of a group of four by its zero bits.
QStringView trimmedEnd(QStringView text)
{
    constexpr quint64 fourBlanks = 0x0020'0020'0020'0020;
    const char16_t *const units = text.utf16();
    qsizetype end = text.size();
    while (end >= 4) {
        quint64 four;
        std::memcpy(&four, units + end - 4, sizeof four);
        const quint64 other = four ^ fourBlanks; // zero in each blank's 16 bits
        if (other != 0) {
            const int zeroBits = std::endian::native == std::endian::little
                                     ? std::countl_zero(other)
                                     : std::countr_zero(other);
            end -= zeroBits / 16;
            break;
        }
        end -= 4;
    }
    while (end > 0 && isWhite(text.at(end - 1)))
        --end;
    return text.first(end);
}

QStringView trimmed(QStringView text)
{
    text = trimmedEnd(text);
    qsizetype begin = 0;
    while (begin < text.size() && isWhite(text.at(begin)))
        ++begin;
    return text.sliced(begin);
}

// One grapheme cluster of a line: UTF-16 range [begin, end), its first character and its cells.
struct Cluster
{
    qsizetype begin;
    qsizetype end;
    QChar first;
    int cells;
};

// Whether a character begins a grapheme cluster whatever stands before it: no mark, no joiner
// or variation selector, no Hangul jamo, no prepended or spacing sign that combines although it
// is a letter, no half of a surrogate pair.
bool standsAlone(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x300 || (u >= 0x2010 && u <= 0x2027) || (u >= 0x2500 && u <= 0x25FF)
        || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3))
        return true; // Latin, punctuation such as "…", block elements, CJK, Hangul syllables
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

// A character that begins a cluster of one cell of its own: Latin up to the combining block,
// Hebrew letters and punctuation, direction marks, general punctuation such as "…", block
// elements. Marks may still join that cluster after it.
bool isPlain(char16_t u)
{
    if (u < 0x300)
        return true;
    if (u < 0x5BE)
        return false;
    if (u <= 0x5F4)
        return u >= 0x5D0 ? u <= 0x5EA || u >= 0x5F0
                          : u == 0x5BE || u == 0x5C0 || u == 0x5C3 || u == 0x5C6;
    return u == 0x200E || u == 0x200F || (u >= 0x2010 && u <= 0x2027)
           || (u >= 0x2500 && u <= 0x259F);
}

// A character that begins a cluster of two cells of its own: CJK ideographs, Hangul syllables.
bool isWideAlone(char16_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3);
}

// The end of the run of plain characters from `from` on. Table lines are mostly ASCII: eight
// characters at a time are checked for lying below U+0100.
qsizetype plainRunEnd(QStringView line, qsizetype from)
{
    const char16_t *const units = line.utf16();
    const qsizetype size = line.size();
    qsizetype end = from;
    while (true) {
        while (end + 8 <= size) {
            quint64 words[2];
            std::memcpy(words, units + end, sizeof words);
            if ((words[0] | words[1]) & 0xFF00'FF00'FF00'FF00)
                break;
            end += 8;
        }
        const qsizetype stop = std::min(end + 8, size);
        while (end < stop && isPlain(units[end]))
            ++end;
        if (end < stop || end == size)
            return end;
    }
}

// Whether `u` is a non-spacing mark of the Latin, Cyrillic, Hebrew or Arabic combining sets
// that joins the cluster of `previous`: it does unless `previous` is a control, format or
// unassigned character, which always ends its cluster. Other marks are left to the boundary
// finder.
bool joinsPrevious(char16_t u, char16_t previous)
{
    bool mark = false;
    if (u <= 0x36F) {
        mark = u >= 0x300;
    } else if (u >= 0x483 && u <= 0x489) {
        mark = true;
    } else if (u >= 0x591 && u <= 0x5C7) {
        mark = u != 0x5BE && u != 0x5C0 && u != 0x5C3 && u != 0x5C6; // punctuation among points
    } else if ((u >= 0x610 && u <= 0x61A) || (u >= 0x64B && u <= 0x65F) || u == 0x670) {
        mark = true;
    } else if (u >= 0x6D6 && u <= 0x6ED) {
        const QChar::Category category = QChar::category(char32_t(u));
        mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
    }
    if (!mark)
        return false;
    if (previous < 0x300)
        return previous >= 0x20 && (previous < 0x7F || previous > 0x9F) && previous != 0xAD;
    switch (QChar::category(char32_t(previous))) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// Characters of the scripts whose clusters Qt's boundary finder forms by rules of its own
// (Indic, Thai, Lao, Tibetan, Myanmar, Khmer). It extends those rules over the neutral
// characters (digits, blanks) that follow them, so a line that holds both such a character and
// a mark is left to the finder.
bool isTailoredScript(char16_t u)
{
    return u >= 0x900
           && (u <= 0x109F || (u >= 0x1780 && u <= 0x19FF) || (u >= 0xA800 && u <= 0xAAFF));
}

// Walks the clusters of `line` without the boundary finder: runs of plain or of wide characters
// that no mark follows go to run(begin, end, cells) (one cluster of `cells` cells per
// character), every other cluster to visit(Cluster). Returns false, having stopped, at the first
// character whose cluster needs the full grapheme rules (surrogates, joiners, jamo, other marks);
// the caller then starts again with the boundary finder.
template<typename Run, typename Visit>
bool walkSimply(QStringView line, Run &&run, Visit &&visit)
{
    const qsizetype size = line.size();
    bool joined = false;   // a mark has joined the character before it
    bool tailored = false; // a character of a tailored script has been seen
    bool complex = false;  // the line needs the finder after all
    const auto joins = [&](qsizetype i) {
        if (i >= size || line.at(i).unicode() < 0x300
            || !joinsPrevious(line.at(i).unicode(), line.at(i - 1).unicode()))
            return false;
        joined = true;
        complex = tailored;
        return !complex;
    };
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = plainRunEnd(line, i);
        int cells = 1;
        if (end == i && isWideAlone(line.at(i).unicode())) {
            cells = 2;
            while (end < size && isWideAlone(line.at(end).unicode()))
                ++end;
        }
        if (end > i && joins(end))
            --end; // that character and its marks are one cluster
        if (complex)
            return false;
        if (end > i) {
            run(i, end, cells);
            i = end;
            continue;
        }
        const QChar first = line.at(i);
        if (isTailoredScript(first.unicode())) {
            if (joined)
                return false;
            tailored = true;
        }
        if (!standsAlone(first))
            return false;
        qsizetype next = i + 1;
        while (joins(next))
            ++next;
        if (complex)
            return false;
        visit(Cluster{i, next, first, clusterCells(first.unicode())});
        i = next;
    }
    return true;
}

template<typename Visit>
void forEachClusterByFinder(QStringView line, Visit &&visit)
{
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

// Calls visit(Cluster) for every grapheme cluster of `line`, in order.
template<typename Visit>
void forEachCluster(QStringView line, Visit &&visit)
{
    const auto nothing = [](auto &&...) {
    };
    if (!walkSimply(line, nothing, nothing)) {
        forEachClusterByFinder(line, visit);
        return;
    }
    const auto run = [&](qsizetype begin, qsizetype end, int cells) {
        for (qsizetype i = begin; i < end; ++i)
            visit(Cluster{i, i + 1, line.at(i), cells});
    };
    walkSimply(line, run, visit);
}

// A line as a terminal would show it: the last non-blank segment between carriage returns,
// without trailing white space; leading spaces stay, they carry the alignment.
QStringView cleanLine(QStringView piece)
{
    qsizetype end = piece.size();
    const qsizetype firstCr = piece.indexOf(QChar(u'\r'));
    if (firstCr < 0 || firstCr == end - 1) // no redraw: at most the CR of a CRLF line end
        return isBlank(piece) ? QStringView() : trimmedEnd(piece);
    while (true) {
        const qsizetype cr = piece.first(end).lastIndexOf(QChar(u'\r'));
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
    while (i < line.size() && isWhite(line.at(i)))
        ++i;
    const qsizetype hyphensFrom = i;
    while (i < line.size() && line.at(i) == u'-')
        ++i;
    if (i - hyphensFrom < 8)
        return false;
    return isBlank(line.sliced(i));
}

struct Header
{
    QList<int> starts;
    // Indexes into `starts` of the titles that follow a single blank: such a blank may lie
    // inside one title.
    QList<qsizetype> afterOneBlank;
};

// Every non-blank title that follows a blank starts a column; spinner leftovers in front of
// the first title start none.
Header headerOf(QStringView line)
{
    Header header;
    int position = 0;
    bool leading = true;
    int blanks = 0; // blank cells right before the current character, after the first title
    forEachCluster(line, [&](const Cluster &cluster) {
        const bool single = cluster.end - cluster.begin == 1;
        if (leading && single && (cluster.first == u' ' || isSpinnerChar(cluster.first))) {
            position += 1;
            return;
        }
        const bool space = single && cluster.first == u' ';
        if (cluster.first != u' ' && (leading || blanks > 0)) {
            if (blanks == 1)
                header.afterOneBlank.append(header.starts.size());
            header.starts.append(position);
        }
        leading = false;
        blanks = space ? blanks + 1 : 0;
        position += cluster.cells;
    });
    return header;
}

// Storage for the cells of one table. Each cell is a QString of its own, but the cells of
// neighbouring rows share one block of memory: a table of thousands of rows then costs a few
// dozen allocations instead of one per cell. Every cell holds a reference to its block, so a
// block (at most a few KiB) lives as long as any of its cells, and a cell detaches like any
// shared QString on its first change. Each text in a block ends in a terminating zero, as QString's
// own data does.
class CellStore
{
public:
    // `expected`: about how many UTF-16 units the cells will take; it sizes the blocks.
    explicit CellStore(qsizetype expected)
        : m_expected(expected)
    {
    }

    // One row: a cell for each text, empty texts giving null strings.
    QStringList row(const QStringView *texts, qsizetype count)
    {
        QStringList cells(count);
        qsizetype need = 0;
        int kept = 0;
        for (qsizetype k = 0; k < count; ++k) {
            if (!texts[k].isEmpty()) {
                need += texts[k].size() + 1;
                ++kept;
            }
        }
        if (kept == 0)
            return cells;
        if (m_left < need)
            startBlock(need);
        // The references of all cells of the row at once, before any cell exists.
        m_block.d_ptr()->ref_.fetchAndAddRelaxed(kept);
        QString *out = cells.data();
        for (qsizetype k = 0; k < count; ++k) {
            const QStringView text = texts[k];
            if (text.isEmpty())
                continue;
            char16_t *const at = m_free;
            std::copy(text.utf16(), text.utf16() + text.size(), at);
            at[text.size()] = u'\0';
            m_free += text.size() + 1;
            out[k] = QString(QString::DataPointer(m_block.d_ptr(), at, text.size()));
        }
        m_left -= need;
        return cells;
    }

private:
    static constexpr qsizetype kBlockUnits = 4096;

    void startBlock(qsizetype need)
    {
        const qsizetype size = std::max(need, std::clamp(m_expected, qsizetype(64), kBlockUnits));
        m_block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(size));
        m_free = m_block.data();
        m_left = size;
        m_expected = std::max(qsizetype(0), m_expected - size);
    }

    QString::DataPointer m_block; // holds one reference of its own
    char16_t *m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_expected;
};

// Cuts lines at the column starts of one table: where each column's text begins in a line,
// and what lies around each column start. One cutter serves every line of its table.
class RowCutter
{
public:
    explicit RowCutter(QList<int> starts)
        : m_starts(std::move(starts))
        , m_columns(m_starts.size())
    {
    }

    void cut(QStringView line)
    {
        m_line = line;
        reset();
        const auto run = [this](qsizetype begin, qsizetype end, int cells) {
            addRun(begin, end, cells);
        };
        const auto visit = [this](const Cluster &cluster) {
            add(cluster);
        };
        if (!walkSimply(line, run, visit)) {
            reset();
            forEachClusterByFinder(line, visit);
        }
    }

    const QList<int> &starts() const { return m_starts; }

    // For the last line cut: a non-blank character covers the cell before column start k.
    bool crossed(qsizetype k) const { return m_columns.at(k).crossed; }
    // A non-blank character begins exactly at column start k.
    bool valueAt(qsizetype k) const
    {
        const Column &column = m_columns.at(k);
        return column.exact && column.from < m_line.size() && !isWhite(m_line.at(column.from));
    }
    // Some column start (after the first) has a non-blank character in the cell before it: the
    // row does not line up with the header.
    bool misaligned() const
    {
        return std::any_of(m_columns.begin() + 1, m_columns.end(),
                           [](const Column &column) { return column.crossed; });
    }
    // The text of column k, without white space at both ends.
    QStringView cell(qsizetype k) const
    {
        const qsizetype from = m_columns.at(k).from;
        const qsizetype end = k + 1 < m_columns.size() ? m_columns.at(k + 1).from : m_line.size();
        return trimmed(m_line.sliced(from, end - from));
    }
    QStringList cells(CellStore &store) const
    {
        QVarLengthArray<QStringView, 16> texts(m_columns.size());
        for (qsizetype k = 0; k < m_columns.size(); ++k)
            texts[k] = cell(k);
        return store.row(texts.data(), texts.size());
    }

private:
    struct Column
    {
        qsizetype from; // UTF-16 index of its first character
        bool crossed;
        bool exact; // its first character begins right at its start
    };

    void reset()
    {
        for (Column &column : m_columns)
            column = Column{m_line.size(), false, false};
        m_columns[0].from = 0;
        m_position = 0;
        m_next = 1;
        m_check = 1;
    }

    // Characters [begin, end) of the line, each a cluster of `cells` cells.
    void addRun(qsizetype begin, qsizetype end, int cells)
    {
        const int after = m_position + int(end - begin) * cells;
        const qsizetype count = m_starts.size();
        for (; m_next < count && m_starts.at(m_next) < after; ++m_next) {
            const int offset = std::max(0, m_starts.at(m_next) - m_position);
            Column &column = m_columns[m_next];
            column.from = begin + (offset + cells - 1) / cells; // the first cluster at or after it
            column.exact = m_starts.at(m_next) >= m_position && offset % cells == 0;
        }
        for (; m_check < count && m_starts.at(m_check) - 1 < after; ++m_check) {
            const int offset = m_starts.at(m_check) - 1 - m_position;
            if (!isWhite(m_line.at(begin + offset / cells)))
                m_columns[m_check].crossed = true;
        }
        m_position = after;
    }

    void add(const Cluster &cluster)
    {
        const qsizetype count = m_starts.size();
        for (; m_next < count && m_position >= m_starts.at(m_next); ++m_next) {
            m_columns[m_next].from = cluster.begin;
            m_columns[m_next].exact = m_position == m_starts.at(m_next);
        }
        for (; m_check < count && m_starts.at(m_check) - 1 < m_position + cluster.cells;
             ++m_check) {
            if (!isWhite(cluster.first))
                m_columns[m_check].crossed = true;
        }
        m_position += cluster.cells;
    }

    QList<int> m_starts;
    QList<Column> m_columns;
    QStringView m_line;
    int m_position = 0;
    qsizetype m_next = 1;  // the next column whose first cluster is still to be found
    qsizetype m_check = 1; // the next column start whose cell before it is still to be checked
};

// For a row that does not line up: every column start that falls inside a word moves to the
// nearer end of that word (to its start on a tie, to its end when it begins the line), so whole
// words stay together.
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
        if (i == clusters.size() || isWhite(clusters.at(i).first))
            continue;
        qsizetype first = i;
        while (first > 0 && !isWhite(clusters.at(first - 1).first))
            --first;
        qsizetype last = i;
        while (last + 1 < clusters.size() && !isWhite(clusters.at(last + 1).first))
            ++last;
        const int wordStart = positions.at(first);
        const int wordEnd = positions.at(last) + clusters.at(last).cells;
        // A word that begins the line is the first column's: a later column never starts at 0.
        result[k] = wordStart > 0 && starts.at(k) - wordStart <= wordEnd - starts.at(k) ? wordStart
                                                                                        : wordEnd;
    }
    for (qsizetype k = 1; k < result.size(); ++k)
        result[k] = std::max(result.at(k), result.at(k - 1));
    return result;
}

// A row that does not line up and whose id cell holds a blank: split at runs of blanks when
// that gives one piece per column, else keep the words whole around each start.
QStringList realignedRow(QStringView line, const QList<int> &starts, CellStore &store)
{
    static const QRegularExpression blanks(u"\\s{2,}"_s);
    const QStringList pieces = line.trimmed().toString().split(blanks);
    if (pieces.size() == starts.size())
        return pieces;
    RowCutter realigned(realignedStarts(line, starts));
    realigned.cut(line);
    return realigned.cells(store);
}

QStringList rowOf(QStringView line, RowCutter &cutter, CellStore &store)
{
    cutter.cut(line);
    const QStringView id = cutter.cell(1);
    if (std::find(id.begin(), id.end(), u' ') != id.end() && cutter.misaligned())
        return realignedRow(line, cutter.starts(), store);
    return cutter.cells(store);
}

// Calls visit(line) for every row line of a table, `rows` being the text after its separator
// line: rows end at the first blank line, and hyphen lines among them are skipped.
template<typename Visit>
void forEachRowLine(QStringView rows, Visit &&visit)
{
    for (const QStringView piece : rows.tokenize(u'\n')) {
        const QStringView line = cleanLine(piece);
        if (isBlank(line))
            return;
        if (!isSeparator(line))
            visit(line);
    }
}

// Some localized titles hold a blank (Korean "장치 ID" for Id, "사용 가능" for Available), so
// the header alone cannot tell whether a title that follows a single blank begins a column.
// The rows can: winget begins values right at a column start, with the cell before it blank,
// while values under a two-word title run from its first word across the second.
class ColumnEvidence
{
public:
    explicit ColumnEvidence(Header header)
        : m_header(std::move(header))
        , m_evidence(m_header.starts.size(), 0)
    {
    }

    // A row, cut at every start of the header.
    void add(const RowCutter &cutter)
    {
        for (const qsizetype k : std::as_const(m_header.afterOneBlank)) {
            if (cutter.crossed(k))
                --m_evidence[k];
            else if (cutter.valueAt(k))
                ++m_evidence[k];
        }
    }
    // The starts that begin columns, by the rows so far: for each title after a single blank,
    // rows that begin a value there must outnumber rows that run across it.
    QList<int> starts() const
    {
        QList<int> starts;
        for (qsizetype k = 0; k < m_header.starts.size(); ++k) {
            if (!m_header.afterOneBlank.contains(k) || m_evidence.at(k) > 0)
                starts.append(m_header.starts.at(k));
        }
        return starts;
    }

private:
    Header m_header;
    QList<int> m_evidence;
};

QList<int> columnStarts(const Header &header, QStringView rows)
{
    if (header.afterOneBlank.isEmpty())
        return header.starts;
    ColumnEvidence evidence(header);
    RowCutter cutter(header.starts);
    forEachRowLine(rows, [&](QStringView line) {
        cutter.cut(line);
        evidence.add(cutter);
    });
    return evidence.starts();
}

} // namespace

int clusterCells(char32_t c)
{
    if (c < 0x1100)
        return 1;
    const bool wide = c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
                      || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
                      || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
                      || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

QStringList sliceByCells(QStringView line, const QList<int> &starts)
{
    RowCutter cutter(starts);
    cutter.cut(line);
    CellStore store(line.size());
    return cutter.cells(store);
}

struct TableReader::State
{
    enum class Phase { header, rows, ended };

    // One line of the output, ended by a line feed or by the end of the output.
    void take(QStringView piece)
    {
        const QStringView line = cleanLine(piece);
        switch (phase) {
        case Phase::header:
            if (firstLine || !isSeparator(line)) {
                firstLine = false;
                header = line.toString();
            } else {
                startRows(headerOf(header));
            }
            return;
        case Phase::rows:
            if (isBlank(line)) {
                phase = Phase::ended;
            } else if (!isSeparator(line)) {
                table.append(rowOf(line, *cutter, store));
                if (evidence)
                    evidence->add(*cutter);
            }
            return;
        case Phase::ended:
            return;
        }
    }

    void startRows(Header titles)
    {
        if (titles.starts.size() < 2) {
            phase = Phase::ended;
            return;
        }
        // Rows are cut at every start of the header until the rows tell otherwise.
        cutter.emplace(titles.starts);
        if (!titles.afterOneBlank.isEmpty())
            evidence.emplace(std::move(titles));
        phase = Phase::rows;
    }

    Phase phase = Phase::header;
    bool firstLine = true;
    QString header;         // the line before the current one, while the header is looked for
    QString output;         // all of it, for cutting the rows anew
    qsizetype lineFrom = 0; // in `output`: where the line not yet complete begins
    std::optional<RowCutter> cutter;
    std::optional<ColumnEvidence> evidence;                 // for titles that follow a single blank
    CellStore store{std::numeric_limits<qsizetype>::max()}; // no size known: full blocks
    Table table;
};

TableReader::TableReader()
    : d(std::make_unique<State>())
{
}

TableReader::~TableReader() = default;

void TableReader::add(const QString &text)
{
    d->output += text;
    const QStringView output(d->output);
    for (qsizetype end = output.indexOf(u'\n', d->lineFrom); end >= 0;
         end = output.indexOf(u'\n', d->lineFrom)) {
        d->take(output.sliced(d->lineFrom, end - d->lineFrom));
        d->lineFrom = end + 1;
    }
}

bool TableReader::finish()
{
    d->take(QStringView(d->output).sliced(d->lineFrom));
    d->lineFrom = d->output.size();
    d->phase = State::Phase::ended;
    if (!d->evidence || d->evidence->starts() == d->cutter->starts())
        return true;
    d->evidence.reset();
    d->table = parseTable(d->output);
    return false;
}

const Table &TableReader::rows() const
{
    return d->table;
}

Table parseTable(const QString &text)
{
    const QStringView all(text);
    QStringView header;
    qsizetype rowsFrom = -1;
    bool firstLine = true;
    for (const QStringView piece : all.tokenize(u'\n')) {
        const QStringView line = cleanLine(piece);
        if (!firstLine && isSeparator(line)) {
            rowsFrom = piece.data() - all.data() + piece.size() + 1;
            break;
        }
        firstLine = false;
        header = line;
    }
    if (rowsFrom < 0)
        return {};
    const QStringView rows = all.sliced(std::min(rowsFrom, all.size()));
    const QList<int> starts = columnStarts(headerOf(header), rows);
    if (starts.size() < 2)
        return {};

    Table table;
    table.reserve(rows.size() / std::max<qsizetype>(header.size(), 16) + 1);
    RowCutter cutter(starts);
    CellStore store(rows.size());
    forEachRowLine(rows, [&](QStringView line) { table.append(rowOf(line, cutter, store)); });
    return table;
}

} // namespace tolvane
