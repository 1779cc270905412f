#include "state/list_file_reader.h"

#include <array>
#include <cstring>
#include <string_view>

namespace tolvane {

namespace {

// Thrown inside the reader when the text is left to the general reader.
struct LeftToGeneralReader
{
};

[[noreturn]] void decline()
{
    throw LeftToGeneralReader{};
}

constexpr int kMaxDepth = 256;

// The bytes between a string's quotation marks, checked: valid UTF-8, known escapes only.
struct RawString
{
    const char *begin;
    const char *end;
    bool plain; // ASCII without escapes: its bytes are its text
};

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
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continuation(at[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(at[1]) || !continuation(at[2]))
            return 0;
        if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(at[1]) || !continuation(at[2]) || !continuation(at[3]))
            return 0;
        if ((lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

template<size_t N>
using KeyNames = std::array<std::string_view, N>;

class Reader
{
public:
    explicit Reader(QByteArrayView text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    ListFileContent read();

private:
    char peek() const { return m_at < m_end ? *m_at : '\0'; }
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    bool take(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    void expect(char c)
    {
        if (!take(c))
            decline();
    }
    void expectWord(std::string_view word)
    {
        if (m_end - m_at < qsizetype(word.size()) || std::memcmp(m_at, word.data(), word.size()))
            decline();
        m_at += word.size();
    }

    RawString scanString();
    QString decode(const RawString &raw) const;
    qint64 readInteger();
    void skipValue(int depth);

    // Reads a key and its colon: the key's index in `names`, or -1 for another key. `seen` collects
    // the known keys met in this object: one given twice is left to the general reader, whose
    // QJsonObject keeps only the last.
    template<size_t N>
    int readKey(const KeyNames<N> &names, unsigned &seen);

    std::optional<QString> readText();
    std::optional<bool> readBoolean();
    // An array whose elements `read` reads one by one; null stands for an empty one.
    template<typename ReadElement>
    void readArray(ReadElement read);
    std::shared_ptr<AppEntry> readEntry();
    std::shared_ptr<Category> readCategory();

    const char *m_at;
    const char *const m_end;
};

RawString Reader::scanString()
{
    skipSpace();
    if (peek() != '"')
        decline();
    const char *const begin = ++m_at;
    bool plain = true;
    for (;;) {
        if (m_at == m_end)
            decline();
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"')
            break;
        if (c < 0x20) {
            decline();
        } else if (c == '\\') {
            plain = false;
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
    return {begin, m_at++, plain};
}

QString Reader::decode(const RawString &raw) const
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
            at += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t((c & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
            at += 3;
        } else {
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
qint64 Reader::readInteger()
{
    skipSpace();
    const bool negative = peek() == '-';
    if (negative)
        ++m_at;
    const char *const digits = m_at;
    qint64 value = 0;
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
        value = value * 10 + (*m_at++ - '0');
    const qsizetype count = m_at - digits;
    if (count == 0 || count > 15 || (count > 1 && *digits == '0'))
        decline();
    const char next = peek();
    if (next == '.' || next == 'e' || next == 'E')
        decline();
    return negative ? -value : value;
}

void Reader::skipValue(int depth)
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
    default:
        readInteger();
        return;
    }
}

template<size_t N>
int Reader::readKey(const KeyNames<N> &names, unsigned &seen)
{
    static_assert(N <= 32);
    const RawString raw = scanString();
    expect(':');
    int index = -1;
    if (raw.plain) {
        const std::string_view bytes(raw.begin, size_t(raw.end - raw.begin));
        for (size_t i = 0; i < N && index < 0; ++i) {
            if (names[i] == bytes)
                index = int(i);
        }
    } else {
        const QString key = decode(raw);
        for (size_t i = 0; i < N && index < 0; ++i) {
            if (key == QLatin1StringView(names[i].data(), qsizetype(names[i].size())))
                index = int(i);
        }
    }
    if (index >= 0) {
        if (seen & (1u << index))
            decline();
        seen |= 1u << index;
    }
    return index;
}

std::optional<QString> Reader::readText()
{
    skipSpace();
    if (peek() == 'n') {
        expectWord("null");
        return std::nullopt;
    }
    return decode(scanString());
}

std::optional<bool> Reader::readBoolean()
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
    default:
        decline();
    }
}

template<typename ReadElement>
void Reader::readArray(ReadElement read)
{
    skipSpace();
    if (peek() == 'n') {
        expectWord("null");
        return;
    }
    expect('[');
    if (take(']'))
        return;
    do {
        read();
    } while (take(','));
    expect(']');
}

std::shared_ptr<AppEntry> Reader::readEntry()
{
    enum Key {
        id,
        name,
        source,
        selected,
        override,
        installOverride,
        installArgs,
        uninstallCommand,
        category
    };
    static constexpr KeyNames<9> names = {"id",          "name",
                                          "source",      "selected",
                                          "override",    "installOverride",
                                          "installArgs", "uninstallCommand",
                                          "category"};
    expect('{');
    std::optional<QString> entryId;
    AppEntryMembers members;
    unsigned seen = 0;
    if (!take('}')) {
        do {
            switch (readKey(names, seen)) {
            case id:
                entryId = readText();
                break;
            case name:
                members.name = readText();
                break;
            case source:
                members.source = readText();
                break;
            case selected:
                members.selected = readBoolean();
                break;
            case override:
                members.override = readText();
                break;
            case installOverride:
                members.installOverride = readText();
                break;
            case installArgs:
                members.installArgs = readText();
                break;
            case uninstallCommand:
                members.uninstallCommand = readText();
                break;
            case category:
                members.category = readText();
                break;
            default:
                skipValue(3);
                break;
            }
        } while (take(','));
        expect('}');
    }
    if (!entryId)
        decline();
    return std::make_shared<AppEntry>(
        AppEntry::fromMembers(std::move(*entryId), std::move(members)));
}

std::shared_ptr<Category> Reader::readCategory()
{
    static constexpr KeyNames<3> names = {"id", "name", "icon"};
    expect('{');
    std::optional<QString> texts[3];
    unsigned seen = 0;
    if (!take('}')) {
        do {
            const int key = readKey(names, seen);
            if (key >= 0)
                texts[key] = readText();
            else
                skipValue(3);
        } while (take(','));
        expect('}');
    }
    if (!texts[0])
        decline();
    return std::make_shared<Category>(
        Category::fromMembers(std::move(*texts[0]), std::move(texts[1]), std::move(texts[2])));
}

ListFileContent Reader::read()
{
    enum Key { apps, categories, catalogVersion };
    static constexpr KeyNames<3> names = {"apps", "categories", "catalogVersion"};
    ListFileContent content;
    expect('{');
    unsigned seen = 0;
    if (!take('}')) {
        do {
            switch (readKey(names, seen)) {
            case apps:
                readArray([&] { content.apps.append(readEntry()); });
                break;
            case categories:
                readArray([&] { content.categories.append(readCategory()); });
                break;
            case catalogVersion:
                skipSpace();
                if (peek() == 'n')
                    expectWord("null");
                else
                    content.catalogVersion = readInteger();
                break;
            default:
                skipValue(2);
                break;
            }
        } while (take(','));
        expect('}');
    }
    skipSpace();
    if (m_at != m_end)
        decline();
    return content;
}

} // namespace

std::optional<ListFileContent> readWellFormedListFile(QByteArrayView text)
{
    try {
        return Reader(text).read();
    } catch (const LeftToGeneralReader &) {
        return std::nullopt;
    }
}

} // namespace tolvane
