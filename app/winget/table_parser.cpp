#include "winget/table_parser.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isSpinnerChar(QChar c)
{
    return c == u'-' || c == u'\\' || c == u'|' || c == u'/';
}

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

// One grapheme cluster of a line: UTF-16 range [begin, end), its first character and its cells.
struct Cluster
{
    qsizetype begin;
    qsizetype end;
    QChar first;
    int cells;
};

// How a character takes part in grapheme clusters, for lines cut without the boundary finder.
enum class Joining {
    base,   // begins a cluster, which only the marks after it join
    mark,   // joins the cluster before it
    finder, // needs the full rules: the line goes to the boundary finder
};

// The scripts whose letters, digits and signs begin a cluster of their own that nothing but
// marks join: in the rules of Qt's boundary finder no other script has a tailoring, a
// conjoining letter or a spacing sign that is not a mark. The common characters (punctuation,
// symbols, wide forms) are among them.
bool isPlainScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Hebrew:
    case QChar::Script_Arabic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

Joining joiningOf(QChar c)
{
    const char16_t u = c.unicode();
    // Latin and its controls; the two direction marks, each a cluster of its own.
    if (u < 0x300 || u == 0x200E || u == 0x200F)
        return Joining::base;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return c.script() == QChar::Script_Inherited || isPlainScript(c.script()) ? Joining::mark
                                                                                  : Joining::finder;
    case QChar::Other_Format:    // joiners, signs that join what follows them
    case QChar::Other_Surrogate: // emoji and their sequences among them
    case QChar::Other_NotAssigned:
    case QChar::Letter_Modifier: // some join as marks do (U+FF9E)
        return Joining::finder;
    default:
        break;
    }
    // Hangul syllables stand alone while no conjoining letter (no decomposition) follows them.
    if (c.script() == QChar::Script_Hangul)
        return c.decompositionTag() == QChar::NoDecomposition ? Joining::finder : Joining::base;
    return isPlainScript(c.script()) ? Joining::base : Joining::finder;
}

// A control, a format character or a line or paragraph separator ends its cluster: a mark
// after it begins one of its own.
bool endsCluster(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Calls visit(Cluster) for every grapheme cluster of `line`, in order, as Qt's boundary finder
// cuts them. Lines of plain scripts (see joiningOf) are cut by the two rules that hold for them,
// without the finder: it costs some 30 ns a character, ten times a line split of a table whose
// rows hold Hebrew or Chinese names.
template<typename Visit>
void forEachCluster(QStringView line, Visit &&visit)
{
    const bool plain = std::all_of(line.begin(), line.end(),
                                   [](QChar c) { return joiningOf(c) != Joining::finder; });
    if (!plain) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
        qsizetype begin = 0;
        for (qsizetype end = finder.toNextBoundary(); end > begin; end = finder.toNextBoundary()) {
            const QChar first = line.at(begin);
            const char32_t code = first.isHighSurrogate() && end - begin > 1
                                      ? QChar::surrogateToUcs4(first, line.at(begin + 1))
                                      : first.unicode();
            visit(Cluster{begin, end, first, clusterCells(code)});
            begin = end;
        }
        return;
    }
    for (qsizetype begin = 0; begin < line.size();) {
        const QChar first = line.at(begin);
        qsizetype end = begin + 1;
        while (end < line.size() && joiningOf(line.at(end)) == Joining::mark && !endsCluster(first))
            ++end;
        visit(Cluster{begin, end, first, clusterCells(first.unicode())});
        begin = end;
    }
}

// A line as a terminal would show it: the last non-blank segment between carriage returns,
// without trailing white space; leading spaces stay, they carry the alignment.
QStringView cleanLine(QStringView piece)
{
    for (qsizetype end = piece.size(); end >= 0;) {
        const qsizetype cr = end > 0 ? piece.first(end).lastIndexOf(u'\r') : -1;
        const QStringView segment = piece.sliced(cr + 1, end - cr - 1);
        if (!isBlank(segment)) {
            qsizetype last = segment.size();
            while (segment.at(last - 1).isSpace())
                --last;
            return segment.first(last);
        }
        if (cr < 0)
            break;
        end = cr;
    }
    return {};
}

// A line of at least eight hyphens between blanks only.
bool isSeparator(QStringView line)
{
    const QStringView hyphens = line.trimmed();
    return hyphens.size() >= 8
           && std::all_of(hyphens.begin(), hyphens.end(), [](QChar c) { return c == u'-'; });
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

// Cuts lines at the column starts of one table: a character belongs to the column its cluster
// starts in. Also tells what lies around each column start. One cutter serves every line of
// its table.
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
        for (Column &column : m_columns)
            column = Column{line.size(), false, false};
        m_columns[0].from = 0;
        const qsizetype count = m_starts.size();
        if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x300; })) {
            // Every character a cluster of one cell (see forEachCluster): a cell is an index.
            for (qsizetype k = 1; k < count; ++k) {
                const qsizetype start = m_starts.at(k);
                const qsizetype before = std::max<qsizetype>(start - 1, 0);
                m_columns[k] = Column{std::min(start, line.size()),
                                      before < line.size() && !line.at(before).isSpace(),
                                      start < line.size()};
            }
            return;
        }
        int position = 0;
        qsizetype next = 1;  // the next column whose first cluster is still to be found
        qsizetype check = 1; // the next column start whose cell before it is still to be checked
        forEachCluster(line, [&](const Cluster &cluster) {
            for (; next < count && position >= m_starts.at(next); ++next) {
                m_columns[next].from = cluster.begin;
                m_columns[next].exact = position == m_starts.at(next);
            }
            for (; check < count && m_starts.at(check) - 1 < position + cluster.cells; ++check)
                m_columns[check].crossed = !cluster.first.isSpace();
            position += cluster.cells;
        });
    }

    const QList<int> &starts() const { return m_starts; }

    // For the last line cut: a non-blank character covers the cell before column start k.
    bool crossed(qsizetype k) const { return m_columns.at(k).crossed; }
    // A non-blank character begins exactly at column start k.
    bool valueAt(qsizetype k) const
    {
        const Column &column = m_columns.at(k);
        return column.exact && column.from < m_line.size() && !m_line.at(column.from).isSpace();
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
    // Every column's text; an empty one is a null string.
    QStringList cells() const
    {
        QStringList texts(m_columns.size());
        for (qsizetype k = 0; k < m_columns.size(); ++k) {
            if (const QStringView text = cell(k); !text.isEmpty())
                texts[k] = text.toString();
        }
        return texts;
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
QStringList realignedRow(QStringView line, const QList<int> &starts)
{
    static const QRegularExpression blanks(u"\\s{2,}"_s);
    const QStringList pieces = line.trimmed().toString().split(blanks);
    if (pieces.size() == starts.size())
        return pieces;
    RowCutter realigned(realignedStarts(line, starts));
    realigned.cut(line);
    return realigned.cells();
}

QStringList rowOf(QStringView line, RowCutter &cutter)
{
    cutter.cut(line);
    const QStringView id = cutter.cell(1);
    if (std::find(id.begin(), id.end(), u' ') != id.end() && cutter.misaligned())
        return realignedRow(line, cutter.starts());
    return cutter.cells();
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

} // namespace

int clusterCells(char32_t c)
{
    // East-Asian wide and full-width ranges and emoji: Qt has no property for a character's
    // width in a terminal.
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
    return cutter.cells();
}

struct TableReader::State
{
    enum class Phase { header, rows, ended };

    // One line of the output, ended by a line feed or by the end of the output.
    void take(QStringView piece, qsizetype end)
    {
        const QStringView line = cleanLine(piece);
        switch (phase) {
        case Phase::header:
            if (firstLine || !isSeparator(line)) {
                firstLine = false;
                header = line.toString();
            } else {
                rowsFrom = end + 1;
                startRows(headerOf(header));
            }
            return;
        case Phase::rows:
            if (isBlank(line)) {
                phase = Phase::ended;
            } else if (!isSeparator(line)) {
                table.append(rowOf(line, *cutter));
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

    // Cuts every row again at `starts`.
    void cutAnew(const QList<int> &starts)
    {
        table.clear();
        if (starts.size() < 2)
            return;
        RowCutter anew(starts);
        forEachRowLine(QStringView(output).sliced(std::min(rowsFrom, output.size())),
                       [&](QStringView line) { table.append(rowOf(line, anew)); });
    }

    Phase phase = Phase::header;
    bool firstLine = true;
    QString header;         // the line before the current one, while the header is looked for
    QString output;         // all of it, for cutting the rows anew
    qsizetype lineFrom = 0; // in `output`: where the line not yet complete begins
    qsizetype rowsFrom = 0; // in `output`: where the rows begin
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
        d->take(output.sliced(d->lineFrom, end - d->lineFrom), end);
        d->lineFrom = end + 1;
    }
}

bool TableReader::finish()
{
    const qsizetype size = d->output.size();
    d->take(QStringView(d->output).sliced(d->lineFrom), size);
    d->lineFrom = size;
    d->phase = State::Phase::ended;
    if (!d->evidence || d->evidence->starts() == d->cutter->starts())
        return true;
    d->cutAnew(d->evidence->starts());
    d->evidence.reset();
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
