/*
 * Reads JSON in pull style from a byte range, advancing the cursor m_at one value at a time.
 * scanString checks a string in place and returns its raw bounds and whether it is plain; decode
 * turns those bounds into a QString. Malformed input goes to decline, after which no path
 * continues. The only numbers accepted are integers of up to 15 digits, so skipping a value that
 * holds a fraction or exponent also declines.
 */
#include "platform/json_pull_reader.h"

#include <QChar>

namespace tolvane {

namespace {

// Bound on skipValue's nesting: a value deeper than 256 levels is declined instead of recursed
// into, which keeps the stack bounded.
constexpr int kMaxDepth = 256;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A UTF-8 continuation byte has the bit pattern 10xxxxxx.
bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at `at` (lead byte >= 0x80), or 0 when it is not a shortest
// form of a scalar value (overlong forms, surrogates and points above U+10FFFF are refused).
int sequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    const qsizetype left = end - at;
    // Leads 0xC0 and 0xC1 could only encode points below 0x80, so two-byte forms start at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(at[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(at[1]) || !continuation(at[2]))
            return 0;
        // After E0 the second byte must be at least A0, else the form is overlong (below U+0800).
        // After ED it must be at most 9F, since ED A0 and above encode the surrogates D800 to
        // DFFF.
        if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(at[1]) || !continuation(at[2]) || !continuation(at[3]))
            return 0;
        // F0 followed by less than 90 is overlong (below U+10000); F4 followed by more than 8F
        // exceeds U+10FFFF, as F4 90 80 80 would be U+110000.
        if ((lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

JsonPullReader::RawString JsonPullReader::scanString()
{
    skipSpace();
    if (peek() != '"')
        decline();
    const char *const begin = ++m_at;
    // Stays true only when every byte is ASCII with no escape, which lets decode copy the bytes as
    // Latin-1 directly.
    bool plain = true;
    for (;;) {
        if (m_at == m_end)
            decline();
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"')
            break;
        // Raw control characters are not allowed inside a JSON string.
        if (c < 0x20) {
            decline();
        } else if (c == '\\') {
            plain = false;
            // The escape needs at least one byte after the backslash before m_at[1] is read.
            if (m_end - m_at < 2)
                decline();
            switch (m_at[1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                m_at += 2;
                break;
            case 'u':
                // Six bytes: the backslash, u and four hex digits. Only their form is checked
                // here; pairing of surrogates is left to decode.
                if (m_end - m_at < 6 || hexValue(m_at[2]) < 0 || hexValue(m_at[3]) < 0
                    || hexValue(m_at[4]) < 0 || hexValue(m_at[5]) < 0)
                    decline();
                m_at += 6;
                break;
            default:
                decline();
            }
        } else if (c >= 0x80) {
            plain = false;
            const int length = sequenceLength(reinterpret_cast<const unsigned char *>(m_at),
                                              reinterpret_cast<const unsigned char *>(m_end));
            if (length == 0)
                decline();
            m_at += length;
        } else {
            ++m_at;
        }
    }
    // end points at the closing quote, and the post-increment leaves the cursor just past it.
    return {begin, m_at++, plain};
}

// Relies on scanString having validated the range, so escapes and sequences are read without
// bounds checks.
QString JsonPullReader::decode(const RawString &raw)
{
    const qsizetype bytes = raw.end - raw.begin;
    if (raw.plain)
        return QString::fromLatin1(raw.begin, bytes);
    // No sequence or escape gives more UTF-16 units than it has bytes.
    QString text(bytes, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const start = out;
    const auto *at = reinterpret_cast<const unsigned char *>(raw.begin);
    const auto *const end = reinterpret_cast<const unsigned char *>(raw.end);
    while (at < end) {
        const unsigned char c = *at;
        if (c == '\\') {
            switch (at[1]) {
            case 'b':
                *out++ = u'\b';
                break;
            case 'f':
                *out++ = u'\f';
                break;
            case 'n':
                *out++ = u'\n';
                break;
            case 'r':
                *out++ = u'\r';
                break;
            case 't':
                *out++ = u'\t';
                break;
            case 'u':
                // Each \u escape is one UTF-16 unit; a pair of them forms one character, and a
                // lone surrogate stays as it is.
                *out++ = char16_t(hexValue(char(at[2])) << 12 | hexValue(char(at[3])) << 8
                                  | hexValue(char(at[4])) << 4 | hexValue(char(at[5])));
                // Six bytes are consumed here, and continue bypasses the shared two-byte advance
                // below.
                at += 6;
                continue;
            default: // the quotation mark, the backslash and the slash stand for themselves
                *out++ = char16_t(at[1]);
                break;
            }
            at += 2;
        } else if (c < 0x80) {
            *out++ = c;
            ++at;
        } else if (c < 0xE0) {
            *out++ = char16_t((c & 0x1F) << 6 | (at[1] & 0x3F));
            // The two-byte form carries 11 bits: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
            at += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t((c & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
            at += 3;
        } else {
            // Four-byte sequences lie above U+FFFF and become a surrogate pair: F0 9F 98 80 is
            // U+1F600, written as D83D DE00.
            const char32_t point
                = (c & 0x07) << 18 | (at[1] & 0x3F) << 12 | (at[2] & 0x3F) << 6 | (at[3] & 0x3F);
            *out++ = QChar::highSurrogate(point);
            *out++ = QChar::lowSurrogate(point);
            at += 4;
        }
    }
    text.truncate(out - start);
    return text;
}

// A plain integer: an optional minus and up to 15 digits without leading zeros (exact in a
// double, as the general reader holds numbers). Fractions and exponents are left to it.
qint64 JsonPullReader::readInteger()
{
    skipSpace();
    const bool negative = peek() == '-';
    if (negative)
        ++m_at;
    const char *const digits = m_at;
    qint64 value = 0;
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9') {
        if (m_at - digits == 15)
            decline(); // a 16th digit: before the value can overflow
        value = value * 10 + (*m_at++ - '0');
    }
    const qsizetype count = m_at - digits;
    // Leading zeros are refused as in JSON: 0 passes, while 01 and a bare minus decline.
    if (count == 0 || (count > 1 && *digits == '0'))
        decline();
    const char next = peek();
    // A fraction or exponent declines instead of being cut off, so 1.5 never reads as 1.
    if (next == '.' || next == 'e' || next == 'E')
        decline();
    return negative ? -value : value;
}

// depth counts the levels of objects and arrays around the value being skipped.
void JsonPullReader::skipValue(int depth)
{
    if (depth > kMaxDepth)
        decline();
    skipSpace();
    switch (peek()) {
    case '"':
        scanString();
        return;
    case '{':
        ++m_at;
        if (take('}'))
            return;
        do {
            scanString();
            expect(':');
            skipValue(depth + 1);
        } while (take(','));
        expect('}');
        return;
    case '[':
        ++m_at;
        if (take(']'))
            return;
        do {
            skipValue(depth + 1);
        } while (take(','));
        expect(']');
        return;
    case 't':
        expectWord("true");
        return;
    case 'f':
        expectWord("false");
        return;
    case 'n':
        expectWord("null");
        return;
    // Any other byte is taken as the start of an integer, so an unknown byte declines there.
    default:
        readInteger();
        return;
    }
}

QString JsonPullReader::readString()
{
    return decode(scanString());
}

std::optional<QString> JsonPullReader::readText()
{
    // Decided on the first byte alone: n means null, and anything else must be a string, so a
    // number declines in readString.
    if (peekValue() == 'n') {
        readNull();
        return std::nullopt;
    }
    return readString();
}

std::optional<bool> JsonPullReader::readBoolean()
{
    skipSpace();
    switch (peek()) {
    case 't':
        expectWord("true");
        return true;
    case 'f':
        expectWord("false");
        return false;
    case 'n':
        expectWord("null");
        return std::nullopt;
    // Anything but true, false or null declines; no path returns a value after it.
    default:
        decline();
    }
}

void JsonPullReader::readNull()
{
    skipSpace();
    expectWord("null");
}

} // namespace tolvane
