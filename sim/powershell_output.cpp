/*
 * Builds the compact JSON text that the simulated PowerShell scripts print, writes a script's
 * output in the encoding that script chose, and finds which registry places a script names. The
 * JSON helpers compose from the inside out: callers turn each value into JSON text first and hand
 * those texts to psJsonObject or psJsonArray, which only join them.
 */
#include "powershell_output.h"

#include "console.h"

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

QString psJsonString(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'<':
        case u'>':
        case u'&':
        case u'\'':
            out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString psJsonBool(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString psJsonObject(const QList<PsJsonMember> &members)
{
    QStringList parts;
    // Only the name is escaped here; each value is already JSON text and goes in as is. An empty
    // list gives {}.
    for (const auto &[name, value] : members)
        parts.append(psJsonString(name) + u':' + value);
    return u'{' + parts.join(u',') + u'}';
}

QString psJsonArray(const QStringList &elements)
{
    return u'[' + elements.join(u',') + u']';
}

void printScriptOutput(const Machine &machine, const QString &script, const QString &text)
{
    // The setting must appear exactly like this, without blanks around '=' (case ignored); written
    // any other way, the script counts as not switching to UTF-8.
    const bool utf8 = script.contains(u"[Console]::OutputEncoding=[Text.Encoding]::UTF8"_s,
                                      Qt::CaseInsensitive);
    if (!utf8) {
        QString ascii;
        for (const QChar c : text) {
            if (c.isLowSurrogate())
                continue; // one "?" per character
            // Each code unit above 0x7F becomes '?', so "é" gives one '?' and a character above
            // U+FFFF gives one '?' from its high half.
            ascii += c.unicode() > 0x7f ? u'?' : c;
        }
        printLine(ascii);
        return;
    }
    if (machine.data().value(u"powershell").toObject().value(u"bom").toBool())
        writeOut("\xEF\xBB\xBF");
    printLine(text);
}

QList<ScriptPlace> placesNamedIn(const QString &script, const QList<ScriptPlace> &known)
{
    QList<std::pair<qsizetype, ScriptPlace>> found;
    for (const ScriptPlace &place : known) {
        const qsizetype at = script.indexOf(place.inScript, 0, Qt::CaseInsensitive);
        if (at >= 0)
            found.append({at, place});
    }
    // Sorting by first position replaces the order of `known` with the script's order: a script
    // naming HKCU before HKLM gets HKCU first.
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ScriptPlace> ordered;
    for (const auto &[at, place] : found)
        ordered.append(place);
    return ordered;
}

bool registryOrder(const QString &a, const QString &b)
{
    // Case is folded by upper-casing and the result compared by UTF-16 code unit, so '_' (0x5F)
    // lands after 'Z' (0x5A).
    return a.toUpper() < b.toUpper();
}

} // namespace winsim
