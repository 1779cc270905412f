#include "launcher/launch_routines.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isNameLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= 0x0590 && u <= 0x05FF);
}

QString fileNameOf(const QString &path)
{
    static const QRegularExpression separator(uR"([\\/])"_s);
    return path.section(separator, -1).toLower();
}

} // namespace

QString norm(const QString &text)
{
    static const QRegularExpression parenthesised(uR"(\(.*?\))"_s);
    static const QRegularExpression qualifier(uR"(\b(x64|x86|64-bit|32-bit|version)\b)"_s);
    QString lower = text.toLower();
    lower.replace(parenthesised, u" "_s);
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
    static const QRegularExpression leading(
        uR"(^(unins\d*|uninst|uninstall|setup|update)[^\\/]*\.exe$)"_s);
    static const QRegularExpression trailing(uR"((setup|uninstall|installer)\.exe$)"_s);
    const QString name = fileNameOf(path);
    if (leading.match(name).hasMatch() || trailing.match(name).hasMatch())
        return true;
    return !programNamesHoldUninst && name.endsWith(u".exe"_s) && name.contains(u"uninst"_s);
}

} // namespace tolvane
