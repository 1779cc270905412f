#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace tolvane {

// Reads JSON (RFC 8259) from its UTF-8 bytes front to back, for readers that build their records
// straight from the bytes instead of going through a QJsonDocument. It takes only what it can
// read exactly as QJsonDocument reads it; on anything else (a syntax error, invalid UTF-8, a
// value not of the kind asked for, a control character unescaped inside a string, a number that
// is not a plain integer of up to 15 digits, nesting deeper than 256) it throws `Declined`, and
// the caller leaves the whole text to QJsonDocument, which then also tells what is wrong.
class JsonPullReader
{
public:
    struct Declined
    {
    };
    [[noreturn]] static void decline() { throw Declined{}; }

    template<size_t N>
    using KeyNames = std::array<std::string_view, N>;

    explicit JsonPullReader(QByteArrayView text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    // The next character after blanks, or '\0' at the end.
    char peekValue()
    {
        skipSpace();
        return peek();
    }
    // Takes `c` when it comes next after blanks.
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
    // Nothing but blanks is left.
    void expectEnd()
    {
        skipSpace();
        if (m_at != m_end)
            decline();
    }

    QString readString();
    // A string, or none for null.
    std::optional<QString> readText();
    // true or false, or none for null.
    std::optional<bool> readBoolean();
    void readNull();
    qint64 readInteger();
    // Passes over one value of any kind; `depth` is how deep it is nested.
    void skipValue(int depth);

    // An array whose elements `readElement` reads one by one; null stands for an empty one.
    template<typename ReadElement>
    void readArray(ReadElement readElement);
    // An object whose members `readMember` reads one by one: it is called after each key with
    // the key's index in `names` (-1 for another key) and must read the value.
    template<size_t N, typename ReadMember>
    void readObject(const KeyNames<N> &names, ReadMember readMember);

private:
    // The bytes between a string's quotation marks, checked: valid UTF-8, known escapes only.
    struct RawString
    {
        const char *begin;
        const char *end;
        bool plain; // ASCII without escapes: its bytes are its text
    };

    char peek() const { return m_at < m_end ? *m_at : '\0'; }
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    void expectWord(std::string_view word)
    {
        if (m_end - m_at < qsizetype(word.size()) || std::memcmp(m_at, word.data(), word.size()))
            decline();
        m_at += word.size();
    }
    RawString scanString();
    static QString decode(const RawString &raw);

    // Reads a key and its colon: the key's index in `names`, or -1 for another key. `seen`
    // collects the known keys met in this object: one given twice is declined, as QJsonObject
    // keeps only the last.
    template<size_t N>
    int readKey(const KeyNames<N> &names, unsigned &seen);

    const char *m_at;
    const char *const m_end;
};

template<size_t N>
int JsonPullReader::readKey(const KeyNames<N> &names, unsigned &seen)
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

template<typename ReadElement>
void JsonPullReader::readArray(ReadElement readElement)
{
    if (peekValue() == 'n') {
        readNull();
        return;
    }
    expect('[');
    if (take(']'))
        return;
    do {
        readElement();
    } while (take(','));
    expect(']');
}

template<size_t N, typename ReadMember>
void JsonPullReader::readObject(const KeyNames<N> &names, ReadMember readMember)
{
    expect('{');
    if (take('}'))
        return;
    unsigned seen = 0;
    do {
        readMember(readKey(names, seen));
    } while (take(','));
    expect('}');
}

} // namespace tolvane
