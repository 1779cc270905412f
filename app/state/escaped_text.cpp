#include "state/escaped_text.h"

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Controls (C0, DEL, C1), format characters (the direction marks and overrides, zero-width
// characters) and lone surrogates: what shows nothing, or shows another text than it is.
bool hiddenAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString escapedText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !hiddenAt(text, first))
        ++first;
    if (first == text.size())
        return text;
    QString out = u"\""_s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\\')
            out += u'\\' + c;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (hiddenAt(text, i))
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out + u'"';
}

} // namespace tolvane
