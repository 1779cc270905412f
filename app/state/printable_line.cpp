/*
 * Makes text fit for showing on one line: characters that control a terminal, reorder text or
 * break lines become visible escapes, and an over-long result is cut at a fixed length and marked.
 */
#include "state/printable_line.h"

#include "state/texts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || c == 0x2028
           || c == 0x2029;
}

QString escapeOf(char16_t c)
{
    switch (c) {
    case u'\t':
        return u"\\t"_s;
    case u'\n':
        return u"\\n"_s;
    case u'\r':
        return u"\\r"_s;
    default:
        break;
    }
    if (c < 0x80)
        return u"\\x"_s + QString::number(c, 16).rightJustified(2, u'0');
    return u"\\u"_s + QString::number(c, 16).rightJustified(4, u'0');
}

QString boundedLine(QString line)
{
    if (line.size() <= kPrintableLineLimit)
        return line;
    qsizetype kept = kPrintableLineLimit;
    // If the cut would split a surrogate pair, one unit fewer is kept: with the limit of 4000 and
    // a pair at indices 3999 and 4000, 3999 units stay.
    if (line.at(kept - 1).isHighSurrogate() && line.at(kept).isLowSurrogate())
        --kept;
    line.truncate(kept);
    return line + texts::lineCut;
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    // Most lines hold nothing to escape: they are returned as they are, without a copy.
    const auto first = std::find_if(text.cbegin(), text.cend(),
                                    [](QChar c) { return needsEscape(c.unicode()); });
    if (first == text.cend())
        return text;
    // The untouched prefix is copied once, and escaping starts from the first character that needs
    // it.
    QString escaped = text.first(first - text.cbegin());
    escaped.reserve(text.size() + 16);
    for (auto c = first; c != text.cend(); ++c) {
        if (needsEscape(c->unicode()))
            escaped += escapeOf(c->unicode());
        else
            escaped += *c;
    }
    return escaped;
}

QString printableLine(const QString &text)
{
    return boundedLine(escapeControlCharacters(text));
}

} // namespace tolvane
