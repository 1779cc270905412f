#include "launcher/launch_routines.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace tolvane {

using namespace Qt::StringLiterals;

// These routines run for every name and path of the machine's inventory, so the patterns
// that define them are hand-written scans. The patterns' classes count only ASCII: "\w" is
// [A-Za-z0-9_], "\d" is [0-9], "\s" is [ \t\n\v\f\r].

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t asciiLower(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

// Whether `text`, its ASCII capitals lowered, begins with the lower-case `prefix`.
bool asciiLowerStartsWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text.at(i).unicode()) != prefix.at(i).unicode())
            return false;
    }
    return true;
}

bool isNameLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= 0x0590 && u <= 0x05FF);
}

bool isWordChar(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
           || u == u'_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isPatternSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// The length of the architecture or "version" word of "\b(x64|x86|64-bit|32-bit|version)\b"
// that begins at `at` of `chars` (compared lower-cased); 0 when none does. The caller knows that no
// word character comes before `at`.
qsizetype qualifierAt(const char16_t *chars, qsizetype size, qsizetype at)
{
    const char16_t first = asciiLower(chars[at]);
    if (first != u'x' && first != u'6' && first != u'3' && first != u'v')
        return 0;
    for (const QStringView word : {u"x64", u"x86", u"64-bit", u"32-bit", u"version"}) {
        const qsizetype end = at + word.size();
        if (end > size || (end < size && isWordChar(chars[end])))
            continue;
        qsizetype k = 0;
        while (k < word.size() && asciiLower(chars[at + k]) == word.at(k).unicode())
            ++k;
        if (k == word.size())
            return word.size();
    }
    return 0;
}

// What norm needs to know of a lower-case ASCII character.
enum : quint8 {
    kLetter = 1,  // kept: a to z
    kWord = 2,    // "\w"
    kMayDrop = 4, // may begin a parenthesised part or a qualifier word
};

constexpr std::array<quint8, 0x80> kAsciiKinds = [] {
    std::array<quint8, 0x80> kinds{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        kinds[c] = kLetter | kWord;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        kinds[c] = kWord;
    kinds[u'_'] = kWord;
    for (const char16_t c : {u'(', u'x', u'6', u'3', u'v'})
        kinds[c] |= kMayDrop;
    return kinds;
}();

} // namespace

bool endsWithExe(QStringView text)
{
    // No letter outside ASCII compares equal to e or x ignoring case.
    if (text.size() < 4)
        return false;
    const QStringView end = text.last(4);
    return end.at(0) == u'.' && asciiLower(end.at(1).unicode()) == u'e'
           && asciiLower(end.at(2).unicode()) == u'x' && asciiLower(end.at(3).unicode()) == u'e';
}

bool lowerCasedStartsWith(const QString &text, const QString &prefix)
{
    if (!isAscii(text) || !isAscii(prefix))
        return text.toLower().startsWith(prefix.toLower());
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(), [](QChar a, QChar b) {
                  return asciiLower(a.unicode()) == asciiLower(b.unicode());
              });
}

QString lowerCased(const QString &text)
{
    if (!isAscii(text))
        return text.toLower();
    QString lower(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](QChar c) { return QChar(asciiLower(c.unicode())); });
    return lower;
}

void appendNorm(const QString &text, QString &out)
{
    // One pass does the work of "\(.*?\)" and of the qualifier words (each becomes a blank),
    // then of "[\d.]+" and "[^a-z\u0590-\u05ff]+" (together: every run of other characters
    // becomes one blank), and the final trim.
    const QString lower = isAscii(text) ? text : text.toLower();
    const char16_t *chars = reinterpret_cast<const char16_t *>(lower.constData());
    const qsizetype size = lower.size();
    const qsizetype base = out.size();
    out.resize(base + size);
    char16_t *written = reinterpret_cast<char16_t *>(out.data()) + base;
    qsizetype length = 0;
    bool pendingBlank = false;
    // Whether the character before `at`, once parenthesised parts are blanks, is a word
    // character of "\b".
    bool afterWord = false;
    for (qsizetype at = 0; at < size;) {
        const char16_t c = asciiLower(chars[at]);
        const quint8 kind = c < 0x80 ? kAsciiKinds[c] : isNameLetter(c) ? kLetter : 0;
        if (kind & kMayDrop) {
            qsizetype dropped = 0;
            if (c == u'(') {
                // The shortest "(…)"; "." does not match a line feed.
                for (qsizetype end = at + 1; end < size && chars[end] != u'\n'; ++end) {
                    if (chars[end] == u')') {
                        dropped = end + 1 - at;
                        afterWord = false;
                        break;
                    }
                }
            } else if (!afterWord && (dropped = qualifierAt(chars, size, at)) > 0) {
                afterWord = true;
            }
            if (dropped > 0) {
                pendingBlank = true;
                at += dropped;
                continue;
            }
        }
        ++at;
        afterWord = kind & kWord;
        if (!(kind & kLetter)) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && length > 0)
            written[length++] = u' ';
        pendingBlank = false;
        written[length++] = c;
    }
    out.truncate(base + length);
}

QString norm(const QString &text)
{
    QString result;
    appendNorm(text, result);
    return result;
}

std::optional<QString> ver(const QString &text)
{
    // The first match of "\b(\d+\.\d+)": digits that do not follow a word character, a dot,
    // digits.
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (!isDigit(text.at(at)) || (at > 0 && isWordChar(text.at(at - 1).unicode())))
            continue;
        qsizetype end = at;
        while (end < size && isDigit(text.at(end)))
            ++end;
        if (end + 1 < size && text.at(end) == u'.' && isDigit(text.at(end + 1))) {
            end += 2;
            while (end < size && isDigit(text.at(end)))
                ++end;
            return text.sliced(at, end - at);
        }
        at = end - 1; // the digits after `at` follow a digit
    }
    return std::nullopt;
}

QString cleanPath(const QString &text)
{
    QString path = text.trimmed();
    // A leading quoted part of at least one character is the path: "^\"([^\"]+)\"".
    if (path.startsWith(u'"')) {
        const qsizetype close = path.indexOf(u'"', 1);
        if (close > 1)
            return path.sliced(1, close - 1);
    }
    // An icon index at the end: ",\s*-?\d+$".
    qsizetype at = path.size();
    while (at > 0 && isDigit(path.at(at - 1)))
        --at;
    if (at < path.size()) {
        if (at > 0 && path.at(at - 1) == u'-')
            --at;
        while (at > 0 && isPatternSpace(path.at(at - 1)))
            --at;
        if (at > 0 && path.at(at - 1) == u',')
            path.truncate(at - 1);
    }
    path.remove(u'"');
    return path.trimmed();
}

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

UninstallerRule uninstallerRule(const QString &path)
{
    // The file name, lower-cased, matches "^(unins\d*|uninst|uninstall|setup|update)[^\\/]*\.exe$"
    // or "(setup|uninstall|installer)\.exe$". As the name holds no separator and a prefix
    // cannot overlap ".exe", the first is just a prefix and the suffix.
    qsizetype start = path.size();
    while (start > 0 && path.at(start - 1) != u'\\' && path.at(start - 1) != u'/')
        --start;
    const QStringView piece = QStringView(path).sliced(start);
    if (!endsWithExe(piece))
        return UninstallerRule::None;
    const QString other = isAscii(piece) ? QString() : piece.toString().toLower();
    const QStringView name = other.isNull() ? piece : QStringView(other);
    for (const QStringView prefix : {u"unins", u"setup", u"update"}) {
        if (asciiLowerStartsWith(name, prefix))
            return UninstallerRule::ByName;
    }
    for (const QStringView suffix : {u"setup.exe", u"uninstall.exe", u"installer.exe"}) {
        if (name.size() >= suffix.size() && asciiLowerStartsWith(name.last(suffix.size()), suffix))
            return UninstallerRule::ByName;
    }
    for (qsizetype at = 0; at + 6 <= name.size(); ++at) {
        if (asciiLowerStartsWith(name.sliced(at), u"uninst"))
            return UninstallerRule::HoldsUninst;
    }
    return UninstallerRule::None;
}

bool isUninstaller(UninstallerRule rule, bool programNamesHoldUninst)
{
    return rule == UninstallerRule::ByName
           || (rule == UninstallerRule::HoldsUninst && !programNamesHoldUninst);
}

bool isUninstaller(const QString &path, bool programNamesHoldUninst)
{
    return isUninstaller(uninstallerRule(path), programNamesHoldUninst);
}

} // namespace tolvane
