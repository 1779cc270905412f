#include "platform/pseudo_console_reader.h"

#include "platform/blank_text.h"
#include "platform/progress_amount.h"
#include "platform/utf8_stream_decoder.h"

#include <vterm.h>

#include <algorithm>
#include <vector>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// The text of a row of cells: each cell's characters, blank cells inside as spaces, none at
// the end; the second half of a wide character holds nothing.
QString cellsText(const VTermScreenCell *cells, int columns)
{
    QString text;
    qsizetype blanks = 0;
    for (int column = 0; column < columns; ++column) {
        const VTermScreenCell &cell = cells[column];
        if (cell.chars[0] == uint32_t(-1))
            continue;
        if (cell.chars[0] == 0) {
            ++blanks;
            continue;
        }
        text += QString(blanks, u' ');
        blanks = 0;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            const char32_t c = cell.chars[i];
            const bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
            text += QStringView(QChar::fromUcs4(valid ? c : char32_t(QChar::ReplacementCharacter)));
        }
    }
    return text;
}

// An OSC string or escape sequence left open this long is no sequence a program sends.
constexpr qsizetype kLongestHeldString = 4096;

// libvterm 0.1.4 fails on two kinds of CSI sequence, neither of which the programs read here
// send: REP ("CSI Ps b", repeat the last character drawn) loops for ever when that character
// had no width or none was drawn yet, and a 17th parameter is written past the end of its
// array. Both are cancelled before the terminal sees them: such a sequence becomes an ESC
// cancelled at once (ESC CAN), which still ends what its ESC ended (an open OSC string),
// followed by the control characters inside it, which the terminal would have carried out.
constexpr int kMostSeparators = 15;

enum class Sequence { Harmless, Cancelled, Unfinished };

// A byte the terminal carries out (a control) or skips (DEL) inside a sequence, which goes on.
bool goesOnInside(char c)
{
    return (uchar(c) < 0x20 && c != '\x1b' && c != '\x18' && c != '\x1a') || c == '\x7f';
}

// What the sequence that begins with the ESC at `at` is, as libvterm reads it, and the index
// after it (or after what there is of it).
std::pair<Sequence, qsizetype> sequenceAt(QByteArrayView bytes, qsizetype at)
{
    const qsizetype size = bytes.size();
    const auto skip = [&](qsizetype i, auto belongs) {
        while (i < size && (belongs(bytes[i]) || goesOnInside(bytes[i])))
            ++i;
        return i;
    };
    const auto isIntermediate = [](char c) {
        return c >= ' ' && c <= '/';
    };
    // ESC and "[" begin a CSI sequence, also with intermediate bytes between them or bytes
    // from 0x80 up, which libvterm passes over there.
    qsizetype i = skip(at + 1, [&](char c) { return isIntermediate(c) || uchar(c) >= 0x80; });
    if (i == size)
        return {Sequence::Unfinished, size};
    if (bytes[i] != '[')
        return {Sequence::Harmless, i};
    const auto isLeader = [](char c) {
        return c >= '<' && c <= '?';
    };
    const auto isParameter = [](char c) {
        return (c >= '0' && c <= '9') || c == ';' || c == ':';
    };
    const qsizetype parametersStart = skip(i + 1, isLeader);
    const qsizetype parametersEnd = skip(parametersStart, isParameter);
    const qsizetype finalAt = skip(parametersEnd, isIntermediate);
    if (finalAt == size)
        return {Sequence::Unfinished, size};
    const auto any = [&](qsizetype from, qsizetype to, auto test) {
        const QByteArrayView part = bytes.sliced(from, to - from);
        return std::any_of(part.begin(), part.end(), test);
    };
    const QByteArrayView parameters
        = bytes.sliced(parametersStart, parametersEnd - parametersStart);
    const bool tooMany = parameters.count(';') + parameters.count(':') > kMostSeparators;
    const char final = bytes[finalAt];
    const bool ends = final >= '@' && final <= '~';
    const bool repeat = final == 'b' && !any(i + 1, parametersStart, isLeader)
                        && !any(parametersEnd, finalAt, isIntermediate);
    const qsizetype end = ends ? finalAt + 1 : finalAt;
    return {tooMany || (ends && repeat) ? Sequence::Cancelled : Sequence::Harmless, end};
}

// `bytes` as the terminal may be given them: each sequence libvterm fails on made ESC CAN with
// the control characters inside it. A sequence still open at the end (held as long as it may
// be, or the end of the output) is cancelled too, so that nothing written later completes it.
QByteArray withHarmfulSequencesCancelled(QByteArrayView bytes)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    qsizetype from = 0;
    for (qsizetype at = bytes.indexOf('\x1b'); at >= 0; at = bytes.indexOf('\x1b', at + 1)) {
        const auto [kind, end] = sequenceAt(bytes, at);
        if (kind == Sequence::Harmless)
            continue;
        kept += bytes.sliced(from, at - from);
        kept += "\x1b\x18";
        for (qsizetype i = at + 1; i < end; ++i) {
            if (uchar(bytes[i]) < 0x20)
                kept += bytes[i];
        }
        from = end;
        at = end - 1;
    }
    kept += bytes.sliced(from);
    return kept;
}

// How much of `bytes` can go to the terminal now: all but an OSC string ("ESC ]") that has no
// terminator (BEL or "ESC \\") yet, an escape sequence not ended yet, and a character cut
// short.
qsizetype readyLength(QByteArrayView bytes)
{
    const qsizetype osc = bytes.lastIndexOf(QByteArrayView("\x1b]"));
    if (osc >= 0 && bytes.size() - osc < kLongestHeldString) {
        const QByteArrayView string = bytes.sliced(osc + 2);
        if (!string.contains('\a') && !string.contains(QByteArrayView("\x1b\\")))
            return osc;
    }
    const qsizetype escape = bytes.lastIndexOf('\x1b');
    if (escape >= 0 && bytes.size() - escape < kLongestHeldString
        && sequenceAt(bytes, escape).first == Sequence::Unfinished)
        return escape;
    return Utf8StreamDecoder::wholeCharactersLength(bytes);
}

} // namespace

struct ReaderCallbacks
{
    static int damage(VTermRect rect, void *reader)
    {
        static_cast<PseudoConsoleReader *>(reader)->damage(rect.start_row, rect.end_row);
        return 1;
    }
    static int pushLine(int columns, const VTermScreenCell *cells, void *reader)
    {
        const bool full = columns > 0 && cells[columns - 1].chars[0] != 0;
        static_cast<PseudoConsoleReader *>(reader)->pushLine(cellsText(cells, columns), full);
        return 1;
    }
    static int osc(const char *command, size_t length, void *reader)
    {
        static_cast<PseudoConsoleReader *>(reader)->taskbarProgress(
            QByteArrayView(command, qsizetype(length)));
        return 1;
    }
    // Answers the screen would send back (cursor reports and the like) go nowhere: the
    // program's input is not ours to write.
    static void output(const char *, size_t, void *) {}

    static constexpr VTermScreenCallbacks screen{.damage = &ReaderCallbacks::damage,
                                                 .sb_pushline = &ReaderCallbacks::pushLine};
    static constexpr VTermParserCallbacks unrecognised{.osc = &ReaderCallbacks::osc};
};

PseudoConsoleReader::PseudoConsoleReader(int rows, int columns,
                                         std::function<void(const QString &)> onLine,
                                         std::function<void(double)> onProgress)
    : m_terminal(vterm_new(rows, columns))
    , m_screen(vterm_obtain_screen(m_terminal))
    , m_rows(rows)
    , m_columns(columns)
    // A finished bar line gives its amount only while no taskbar sequence was seen.
    , m_lines(std::move(onLine),
              [this](double fraction) {
                  if (!m_taskbarSeen && m_onProgress)
                      m_onProgress(fraction);
              })
    , m_onProgress(std::move(onProgress))
    , m_rowState(rows)
{
    vterm_set_utf8(m_terminal, 1);
    vterm_output_set_callback(m_terminal, &ReaderCallbacks::output, this);
    vterm_screen_set_callbacks(m_screen, &ReaderCallbacks::screen, this);
    vterm_screen_set_unrecognised_fallbacks(m_screen, &ReaderCallbacks::unrecognised, this);
    vterm_screen_reset(m_screen, 1);
}

PseudoConsoleReader::~PseudoConsoleReader()
{
    vterm_free(m_terminal);
}

void PseudoConsoleReader::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_held.append(bytes);
    const qsizetype ready = readyLength(m_held);
    if (ready == 0)
        return;
    write(QByteArrayView(m_held).first(ready));
    m_held.remove(0, ready);
}

void PseudoConsoleReader::write(QByteArrayView bytes)
{
    const QByteArray input = withHarmfulSequencesCancelled(bytes);
    vterm_input_write(m_terminal, input.constData(), size_t(input.size()));
    vterm_screen_flush_damage(m_screen);
    collectFinished(false);
    readDrawnAmount();
}

void PseudoConsoleReader::finish()
{
    if (!m_held.isEmpty())
        write(std::exchange(m_held, QByteArray()));
    collectFinished(true);
    m_lines.finish();
}

void PseudoConsoleReader::damage(int startRow, int endRow)
{
    for (int row = std::max(startRow, 0); row < std::min(endRow, m_rows); ++row)
        m_rowState[row].dirty = true;
}

void PseudoConsoleReader::pushLine(const QString &text, bool full)
{
    // The top row leaves the screen; the rows below move up (and are damaged for it).
    Row top = m_rowState.takeFirst();
    m_rowState.append(Row{});
    if (full) {
        // The line goes on in what is now the top row.
        m_scrolledPart += text;
        m_rowState.first().handedOn = top.handedOn;
        return;
    }
    const QString line = std::exchange(m_scrolledPart, QString()) + text;
    if (!isBlank(line) && line != top.handedOn)
        handOn(top, line);
}

void PseudoConsoleReader::taskbarProgress(QByteArrayView command)
{
    // "9;4;state;percent"
    if (!command.startsWith("9;4;"))
        return;
    const QList<QByteArray> fields = command.toByteArray().split(';');
    bool stateOk = false;
    const int state = fields.value(2).toInt(&stateOk);
    if (!stateOk)
        return;
    m_taskbarSeen = true;
    if (state != 1 && state != 2 && state != 4)
        return;
    bool percentOk = false;
    const int percent = fields.value(3).toInt(&percentOk);
    if (percentOk && m_onProgress)
        m_onProgress(std::clamp(percent, 0, 100) / 100.0);
}

void PseudoConsoleReader::collectFinished(bool all)
{
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_terminal), &cursor);
    int row = 0;
    while (row < m_rows) {
        // The line starting at this row takes every full row after it.
        int end = row;
        bool dirty = m_rowState[row].dirty;
        while (end + 1 < m_rows && rowFull(end)) {
            ++end;
            dirty = dirty || m_rowState[end].dirty;
        }
        if (!all && end >= cursor.row)
            return;
        if (dirty) {
            QString text = row == 0 ? m_scrolledPart : QString();
            for (int part = row; part <= end; ++part) {
                text += rowText(part);
                m_rowState[part].dirty = false;
            }
            if (!isBlank(text) && text != m_rowState[row].handedOn)
                handOn(m_rowState[row], text);
        }
        row = end + 1;
    }
}

void PseudoConsoleReader::readDrawnAmount()
{
    if (m_taskbarSeen || !m_onProgress)
        return;
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_terminal), &cursor);
    int start = cursor.row;
    while (start > 0 && rowFull(start - 1))
        --start;
    QString drawn = start == 0 ? m_scrolledPart : QString();
    for (int row = start; row <= cursor.row && row < m_rows; ++row)
        drawn += rowText(row);
    if (drawn == m_lastDrawn)
        return;
    m_lastDrawn = drawn;
    const ProgressAmount amount = readProgressAmount(drawn);
    if (amount.fraction)
        m_onProgress(*amount.fraction);
}

QString PseudoConsoleReader::rowText(int row) const
{
    std::vector<VTermScreenCell> cells(static_cast<size_t>(m_columns));
    for (int column = 0; column < m_columns; ++column)
        vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cells[size_t(column)]);
    return cellsText(cells.data(), m_columns);
}

bool PseudoConsoleReader::rowFull(int row) const
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, VTermPos{row, m_columns - 1}, &cell);
    return cell.chars[0] != 0;
}

void PseudoConsoleReader::handOn(Row &row, const QString &text)
{
    row.handedOn = text;
    m_lines.feed(StreamHandler::Stream::Out, QString(text + u'\n'));
}

} // namespace tolvane
