#include "launcher/launch_routines.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isNameLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= 0x0590 && u <= 0x05FF);
}

// QString::toLower, with a quick path for the usual all-ASCII name: norm runs for every
// name of the machine's inventory, and the full Unicode mapping dominated its cost.
QString lowerCased(const QString &text)
{
    QString lower(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(lower.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toLower();
        *out++ = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
    }
    return lower;
}

// The last piece after a backslash or slash, lower-cased.
QString fileNameOf(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return lowerCased(path.mid(separator + 1));
}

} // namespace

QString norm(const QString &text)
{
    static const QRegularExpression parenthesised(uR"(\(.*?\))"_s);
    static const QRegularExpression qualifier(uR"(\b(x64|x86|64-bit|32-bit|version)\b)"_s);
    QString lower = lowerCased(text);
    // The patterns run only where they can match: norm runs for every name of the machine.
    if (lower.contains(u'('))
        lower.replace(parenthesised, u" "_s);
    if (lower.contains(u"x64"_s) || lower.contains(u"x86"_s) || lower.contains(u"-bit"_s)
        || lower.contains(u"version"_s))
        lower.replace(qualifier, u" "_s);
    // Runs of digits and dots become a blank, and then every run of characters other than
    // a–z and Hebrew becomes one blank: together, each run of non-letters becomes one blank.
    QString result;
    result.reserve(lower.size());
    bool pendingBlank = false;
    for (const QChar c : std::as_const(lower)) {
        if (!isNameLetter(c)) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !result.isEmpty())
            result += u' ';
        pendingBlank = false;
        result += c;
    }
    return result;
}

std::optional<QString> ver(const QString &text)
{
    static const QRegularExpression majorMinor(uR"(\b(\d+\.\d+))"_s);
    const QRegularExpressionMatch match = majorMinor.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString cleanPath(const QString &text)
{
    static const QRegularExpression quoted(uR"re(^"([^"]+)")re"_s);
    static const QRegularExpression iconIndex(uR"(,\s*-?\d+$)"_s);
    QString path = text.trimmed();
    const QRegularExpressionMatch match = quoted.match(path);
    if (match.hasMatch())
        return match.captured(1);
    path.remove(iconIndex);
    path.remove(u'"');
    return path.trimmed();
}

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isUninstaller(const QString &path, bool programNamesHoldUninst)
{
    // The file name matches "^(unins\d*|uninst|uninstall|setup|update)[^\\/]*\.exe$" or
    // "(setup|uninstall|installer)\.exe$". As the name holds no separator and a prefix cannot
    // overlap ".exe", the first is just a prefix and the suffix; plain comparisons are enough,
    // and they run for every shortcut target of the machine.
    const QString name = fileNameOf(path);
    if (!name.endsWith(u".exe"_s))
        return false;
    for (const QStringView prefix : {u"unins", u"setup", u"update"}) {
        if (name.startsWith(prefix))
            return true;
    }
    for (const QStringView suffix : {u"setup.exe", u"uninstall.exe", u"installer.exe"}) {
        if (name.endsWith(suffix))
            return true;
    }
    return !programNamesHoldUninst && name.contains(u"uninst"_s);
}

} // namespace tolvane
