#include "winget/table_parser.h"

#include "platform/blank_text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <vector>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isSpinnerChar(QChar c)
{
    return c == u'-' || c == u'\\' || c == u'|' || c == u'/';
}

QStringView trimmedEnd(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The first code point of a grapheme cluster.
char32_t firstCodePoint(QStringView cluster)
{
    const QChar first = cluster.front();
    if (first.isHighSurrogate() && cluster.size() > 1 && cluster.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, cluster.at(1));
    return first.unicode();
}

// A line as grapheme clusters, as Qt's boundary finder forms them, each with the terminal cell
// it starts at.
class ClusterLine
{
public:
    void read(QStringView line)
    {
        m_line = line;
        m_starts.clear();
        int cells = 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
        qsizetype begin = 0;
        for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
            m_starts.push_back({begin, cells});
            cells += clusterCells(firstCodePoint(line.sliced(begin, end - begin)));
            begin = end;
        }
        m_starts.push_back({line.size(), cells});
    }

    QStringView line() const { return m_line; }
    qsizetype count() const { return qsizetype(m_starts.size()) - 1; }
    // UTF-16 index of cluster i's first character; for i = count(), the line's end.
    qsizetype begin(qsizetype i) const { return m_starts[i].index; }
    // The cell cluster i starts at; for i = count(), the cells of the whole line.
    int cell(qsizetype i) const { return m_starts[i].cell; }
    bool isWhite(qsizetype i) const { return m_line.at(begin(i)).isSpace(); }
    // The first cluster that starts at `cell` or after it; count() when none does.
    qsizetype firstFrom(int cell) const
    {
        const auto at
            = std::partition_point(m_starts.begin(), m_starts.end() - 1,
                                   [cell](const Start &start) { return start.cell < cell; });
        return at - m_starts.begin();
    }

private:
    struct Start
    {
        qsizetype index;
        int cell;
    };

    QStringView m_line;
    std::vector<Start> m_starts; // one per cluster, then the line's end
};

// A line as a terminal would show it: the last non-blank segment between carriage returns,
// without trailing white space; leading spaces stay, they carry the alignment.
QStringView cleanLine(QStringView piece)
{
    qsizetype end = piece.size();
    const qsizetype firstCr = piece.indexOf(u'\r');
    if (firstCr < 0 || firstCr == end - 1) // no redraw: at most the CR of a CRLF line end
        return trimmedEnd(piece);
    while (true) {
        const qsizetype cr = piece.first(end).lastIndexOf(u'\r');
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
    line = line.trimmed();
    return line.size() >= 8
           && std::all_of(line.begin(), line.end(), [](QChar c) { return c == u'-'; });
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
    ClusterLine clusters;
    clusters.read(line);
    // The character of cluster i when it is one character alone, else none.
    const auto only = [&](qsizetype i) {
        const qsizetype begin = clusters.begin(i);
        return clusters.begin(i + 1) - begin == 1 ? line.at(begin) : QChar();
    };
    qsizetype i = 0;
    while (i < clusters.count() && (only(i) == u' ' || isSpinnerChar(only(i))))
        ++i;
    Header header;
    bool first = true;
    int blanks = 0; // blank cells right before cluster i
    for (; i < clusters.count(); ++i) {
        if (only(i) == u' ') {
            ++blanks;
            continue;
        }
        if ((first || blanks > 0) && line.at(clusters.begin(i)) != u' ') {
            if (blanks == 1)
                header.afterOneBlank.append(header.starts.size());
            header.starts.append(clusters.cell(i));
        }
        first = false;
        blanks = 0;
    }
    return header;
}

// Cuts lines at the column starts of one table: a character belongs to the column its grapheme
// cluster starts in. One cutter serves every line of its table.
class RowCutter
{
public:
    explicit RowCutter(QList<int> starts)
        : m_starts(std::move(starts))
        , m_columns(m_starts.size())
    {
    }

    void cut(const ClusterLine &clusters)
    {
        m_line = clusters.line();
        m_columns[0] = {0, false, false};
        for (qsizetype k = 1; k < m_starts.size(); ++k) {
            const int start = m_starts.at(k);
            const qsizetype first = clusters.firstFrom(start);
            // The cluster before the first one covers the cell before the start, if any does.
            const bool covered = first > 0 && clusters.cell(first) >= start;
            m_columns[k] = {clusters.begin(first), covered && !clusters.isWhite(first - 1),
                            first < clusters.count() && clusters.cell(first) == start};
        }
    }

    const QList<int> &starts() const { return m_starts; }

    // For the last line cut: a non-blank character covers the cell before column start k.
    bool crossed(qsizetype k) const { return m_columns.at(k).crossed; }
    // A non-blank character begins exactly at column start k.
    bool valueAt(qsizetype k) const
    {
        const Column &column = m_columns.at(k);
        return column.exact && !m_line.at(column.from).isSpace();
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
        return m_line.sliced(from, end - from).trimmed();
    }
    QStringList cells() const
    {
        QStringList cells(m_columns.size());
        for (qsizetype k = 0; k < m_columns.size(); ++k) {
            const QStringView text = cell(k);
            if (!text.isEmpty())
                cells[k] = text.toString();
        }
        return cells;
    }

private:
    struct Column
    {
        qsizetype from; // UTF-16 index of its first character
        bool crossed;
        bool exact; // its first character begins right at its start
    };

    QList<int> m_starts;
    QList<Column> m_columns;
    QStringView m_line;
};

// For a row that does not line up: every column start that falls inside a word moves to the
// nearer end of that word (to its start on a tie, to its end when it begins the line), so whole
// words stay together.
QList<int> realignedStarts(const ClusterLine &clusters, const QList<int> &starts)
{
    QList<int> result = starts;
    for (qsizetype k = 1; k < starts.size(); ++k) {
        const qsizetype i = clusters.firstFrom(starts.at(k)) - 1; // covers the cell before it
        if (i < 0 || clusters.cell(i + 1) < starts.at(k) || clusters.isWhite(i))
            continue;
        qsizetype first = i;
        while (first > 0 && !clusters.isWhite(first - 1))
            --first;
        qsizetype last = i;
        while (last + 1 < clusters.count() && !clusters.isWhite(last + 1))
            ++last;
        const int wordStart = clusters.cell(first);
        const int wordEnd = clusters.cell(last + 1);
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
QStringList realignedRow(const ClusterLine &clusters, const QList<int> &starts)
{
    static const QRegularExpression blanks(u"\\s{2,}"_s);
    const QStringList pieces = clusters.line().trimmed().toString().split(blanks);
    if (pieces.size() == starts.size())
        return pieces;
    RowCutter realigned(realignedStarts(clusters, starts));
    realigned.cut(clusters);
    return realigned.cells();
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
    ClusterLine clusters;
    clusters.read(line);
    RowCutter cutter(starts);
    cutter.cut(clusters);
    return cutter.cells();
}

// The output is read line by line: lines up to the separator are header candidates, each row
// line after it is cut at the columns as soon as it is complete, and the table ends at the first
// blank line. Hyphen lines among the rows are skipped.
struct TableReader::State
{
    enum class Phase { header, rows, ended };

    // One line of the output, ended by a line feed or by the end of the output.
    void take(QStringView piece, qsizetype pieceEnd)
    {
        const QStringView line = cleanLine(piece);
        switch (phase) {
        case Phase::header:
            if (firstLine || !isSeparator(line)) {
                firstLine = false;
                header = line.toString();
            } else {
                rowsFrom = pieceEnd;
                startRows(headerOf(header));
            }
            return;
        case Phase::rows:
            if (isBlank(line)) {
                phase = Phase::ended;
            } else if (!isSeparator(line)) {
                table.append(rowOf(line));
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
        table.reserve((output.size() - rowsFrom) / std::max<qsizetype>(header.size(), 16) + 1);
        if (!titles.afterOneBlank.isEmpty())
            evidence.emplace(std::move(titles));
        phase = Phase::rows;
    }

    QStringList rowOf(QStringView line)
    {
        clusters.read(line);
        cutter->cut(clusters);
        const QStringView id = cutter->cell(1);
        if (id.contains(u' ') && cutter->misaligned())
            return realignedRow(clusters, cutter->starts());
        return cutter->cells();
    }

    // Cuts every row again at `starts`: no table when fewer than two columns are left.
    void cutAnew(const QList<int> &starts)
    {
        evidence.reset();
        table.clear();
        if (starts.size() < 2)
            return;
        cutter.emplace(starts);
        phase = Phase::rows;
        const QStringView rows = QStringView(output).sliced(std::min(rowsFrom, output.size()));
        for (const QStringView piece : rows.tokenize(u'\n')) {
            take(piece, -1);
            if (phase == Phase::ended)
                return;
        }
    }

    Phase phase = Phase::header;
    bool firstLine = true;
    QString header;          // the line before the current one, while the header is looked for
    QString output;          // all of it, for cutting the rows anew
    qsizetype lineFrom = 0;  // in `output`: where the line not yet complete begins
    qsizetype rowsFrom = -1; // in `output`: where the rows begin
    ClusterLine clusters;    // of the row being cut
    std::optional<RowCutter> cutter;
    std::optional<ColumnEvidence> evidence; // for titles that follow a single blank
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
        d->take(output.sliced(d->lineFrom, end - d->lineFrom), end + 1);
        d->lineFrom = end + 1;
    }
}

bool TableReader::finish()
{
    d->take(QStringView(d->output).sliced(d->lineFrom), d->output.size());
    d->lineFrom = d->output.size();
    d->phase = State::Phase::ended;
    if (!d->evidence)
        return true;
    const QList<int> starts = d->evidence->starts();
    if (starts == d->cutter->starts()) {
        d->evidence.reset();
        return true;
    }
    d->cutAnew(starts);
    d->phase = State::Phase::ended;
    return false;
}

const Table &TableReader::rows() const
{
    return d->table;
}

Table parseTable(const QString &text)
{
    TableReader reader;
    reader.add(text);
    reader.finish();
    return reader.rows();
}

} // namespace tolvane
