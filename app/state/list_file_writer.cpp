/*
 * Builds indented JSON text directly in one byte buffer: m_size marks the written end, while
 * m_text may be larger, and room() grows it before each raw write. Callers nest
 * beginObject/endObject and beginArray/endArray, put key() before each member's value, and finish
 * with take(). open and close keep a per-level count and an in-array flag, which beforeValue, key
 * and close use to decide on commas, line feeds and indentation. writeString does its own UTF-8
 * encoding and escaping from UTF-16 units, and jsonValue replays any QJsonValue through the same
 * calls.
 */
#include "state/list_file_writer.h"

#include <QChar>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace tolvane {

ListFileWriter::ListFileWriter(qsizetype expectedSize)
{
    // At least 64 bytes, so the doubling in room() starts from a useful size even when no size was
    // guessed.
    m_text.resize(std::max<qsizetype>(expectedSize, 64));
}

char *ListFileWriter::room(qsizetype bytes)
{
    // Growth is to double the size or exactly what is needed, whichever is larger: with 100 bytes
    // allocated and 90 used, asking for 50 resizes to 200. A resize can move the data, so every
    // writer asks room() again instead of keeping an old pointer.
    if (m_text.size() - m_size < bytes)
        m_text.resize(std::max(m_text.size() * 2, m_size + bytes));
    return m_text.data() + m_size;
}

void ListFileWriter::append(std::string_view bytes)
{
    std::memcpy(room(qsizetype(bytes.size())), bytes.data(), bytes.size());
    m_size += qsizetype(bytes.size());
}

void ListFileWriter::beforeValue()
{
    // A value right after a key stays on the key's line, so no separator or indent is written; the
    // flag is cleared for the next value.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // Top-level values and object member values need nothing more here; only array elements get a
    // line of their own.
    if (m_depth == 0 || !m_inArray[m_depth - 1])
        return;
    const qsizetype indent = 2 * m_depth;
    char *at = room(indent + 2);
    // Post-increment: the first entry at a level gets no comma, and every later one does.
    if (m_count[m_depth - 1]++ > 0)
        *at++ = ',';
    *at++ = '\n';
    std::memset(at, ' ', size_t(indent));
    m_size = at + indent - m_text.data();
}

void ListFileWriter::key(std::string_view name)
{
    Q_ASSERT(m_depth > 0 && !m_inArray[m_depth - 1]);
    const qsizetype indent = 2 * m_depth;
    // Worst-case room: comma, line feed, indent, two quotes, colon and space make the indent plus
    // the name plus 6.
    char *at = room(indent + qsizetype(name.size()) + 6);
    if (m_count[m_depth - 1]++ > 0)
        *at++ = ',';
    *at++ = '\n';
    std::memset(at, ' ', size_t(indent));
    at += indent;
    *at++ = '"';
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    std::memcpy(at, "\": ", 3);
    m_size = at + 3 - m_text.data();
    m_afterKey = true;
}

// Like key(), but the name goes through writeString, which reserves its own room, so only the
// comma, line feed and indent are reserved here.
void ListFileWriter::writeKey(QStringView name)
{
    Q_ASSERT(m_depth > 0 && !m_inArray[m_depth - 1]);
    const qsizetype indent = 2 * m_depth;
    char *at = room(indent + 2);
    if (m_count[m_depth - 1]++ > 0)
        *at++ = ',';
    *at++ = '\n';
    std::memset(at, ' ', size_t(indent));
    m_size = at + indent - m_text.data();
    writeString(name);
    append(": ");
    m_afterKey = true;
}

void ListFileWriter::members(const QJsonObject &object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        writeKey(it.key());
        jsonValue(it.value());
    }
}

void ListFileWriter::jsonValue(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        value(json.toBool());
        return;
    case QJsonValue::Double: {
        beforeValue();
        const double number = json.toDouble();
        // Whole numbers as integers, as QJsonDocument writes them; others in their shortest form.
        const QByteArray digits
            = std::floor(number) == number && std::abs(number) < 9.0e15
                  ? QByteArray::number(qint64(number))
                  : QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        append({digits.constData(), size_t(digits.size())});
        return;
    }
    case QJsonValue::String:
        value(json.toString());
        return;
    case QJsonValue::Array:
        beginArray();
        for (const QJsonValue &element : json.toArray())
            jsonValue(element);
        endArray();
        return;
    case QJsonValue::Object:
        beginObject();
        members(json.toObject());
        endObject();
        return;
    // Null, and any other type such as undefined, is written as null.
    default:
        beforeValue();
        append("null");
        return;
    }
}

void ListFileWriter::open(char bracket)
{
    // The bracket is placed like any value first; then a new level starts with no members and
    // records whether it is an array.
    beforeValue();
    // kMaxDepth is the size of m_count and m_inArray, so one more level would index past them.
    if (m_depth == kMaxDepth)
        throw std::logic_error("list file nesting too deep");
    append({&bracket, 1});
    m_count[m_depth] = 0;
    m_inArray[m_depth] = bracket == '[';
    ++m_depth;
}

void ListFileWriter::close(char bracket)
{
    --m_depth;
    // Only a non-empty container puts its closing bracket on a new line at the parent's indent, so
    // empty ones stay as [] and {}.
    if (m_count[m_depth] > 0) {
        const qsizetype indent = 2 * m_depth;
        char *at = room(indent + 1);
        *at++ = '\n';
        std::memset(at, ' ', size_t(indent));
        m_size = at + indent - m_text.data();
    }
    append({&bracket, 1});
}

void ListFileWriter::beginObject()
{
    open('{');
}

void ListFileWriter::endObject()
{
    close('}');
}

void ListFileWriter::beginArray()
{
    open('[');
}

void ListFileWriter::endArray()
{
    close(']');
}

void ListFileWriter::value(QStringView text)
{
    beforeValue();
    writeString(text);
}

void ListFileWriter::value(bool flag)
{
    beforeValue();
    append(flag ? "true" : "false");
}

void ListFileWriter::value(int number)
{
    beforeValue();
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    append({digits, size_t(result.ptr - digits)});
}

void ListFileWriter::writeString(QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    // Six bytes per unit at most (\u001f); a pair takes four for its two units.
    char *at = room(size * 6 + 2);
    *at++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                *at++ = char(unit);
                continue;
            }
            *at++ = '\\';
            switch (unit) {
            case u'"':
                *at++ = '"';
                continue;
            case u'\\':
                *at++ = '\\';
                continue;
            case u'\b':
                *at++ = 'b';
                continue;
            case u'\t':
                *at++ = 't';
                continue;
            case u'\n':
                *at++ = 'n';
                continue;
            case u'\f':
                *at++ = 'f';
                continue;
            case u'\r':
                *at++ = 'r';
                continue;
            default:
                std::memcpy(at, "u00", 3);
                at[3] = hex[unit >> 4];
                at[4] = hex[unit & 0xF];
                at += 5;
                continue;
            }
        }
        // Two-byte UTF-8 below 0x800: U+00E9 becomes C3 A9.
        if (unit < 0x800) {
            *at++ = char(0xC0 | (unit >> 6));
            *at++ = char(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *at++ = char(0xE0 | (unit >> 12));
            *at++ = char(0x80 | ((unit >> 6) & 0x3F));
            *at++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size
                   && QChar::isLowSurrogate(units[i + 1])) {
            // A high surrogate followed by a low one combines into one code point above 0xFFFF,
            // which is written as four bytes; ++i consumes the low unit.
            const char32_t point = QChar::surrogateToUcs4(unit, units[++i]);
            *at++ = char(0xF0 | (point >> 18));
            *at++ = char(0x80 | ((point >> 12) & 0x3F));
            *at++ = char(0x80 | ((point >> 6) & 0x3F));
            *at++ = char(0x80 | (point & 0x3F));
        } else {
            // An unpaired surrogate has no UTF-8 form; the escape keeps it.
            *at++ = '\\';
            *at++ = 'u';
            *at++ = hex[unit >> 12];
            *at++ = hex[(unit >> 8) & 0xF];
            *at++ = hex[(unit >> 4) & 0xF];
            *at++ = hex[unit & 0xF];
        }
    }
    *at++ = '"';
    // The end is taken from the final pointer, because the bytes were written past the old end
    // directly.
    m_size = at - m_text.data();
}

QByteArray ListFileWriter::take()
{
    // Drops the unused capacity and resets position, depth and key state, so the writer can start
    // a new text; open() clears each level's count when it is reused.
    m_text.resize(m_size);
    m_size = 0;
    m_depth = 0;
    m_afterKey = false;
    return std::exchange(m_text, {});
}

} // namespace tolvane
