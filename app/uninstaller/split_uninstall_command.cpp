/*
 * Splits a shell-style command line in two stages. findProgram decides where the program ends: at
 * the closing quote, after the first ".exe", or at the first space. splitUninstallCommand then
 * breaks the rest into arguments at blanks outside quotes. splitProgram keeps the rest whole so it
 * can be passed raw.
 */
#include "uninstaller/split_uninstall_command.h"

#include <QRegularExpression>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

ProgramAndTail findProgram(const QString &line)
{
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        if (close < 0) {
            // No closing quote: the whole line is the program, without its quotes.
            QString whole = line;
            return {whole.remove(u'"'), QString()};
        }
        return {line.mid(1, close - 1), line.mid(close + 1)};
    }
    // Unquoted paths with blanks ("C:\Program Files\X\unins000.exe /SILENT") end at ".exe";
    // "\b" keeps ".exec" from counting.
    static const QRegularExpression exe(uR"(\.exe\b)"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = exe.match(line);
    if (match.hasMatch())
        return {line.left(match.capturedEnd()), line.mid(match.capturedEnd())};
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return {line, QString()};
    // The tail keeps its leading space. splitArguments skips it, and splitProgram trims it.
    return {line.left(space), line.mid(space)};
}

QStringList splitArguments(const QString &rest)
{
    QStringList arguments;
    QString buffer;
    bool insideQuotes = false;
    bool quoteSeen = false; // a pair of quotes makes an argument even when it holds nothing
    for (const QChar c : rest) {
        // Quotes toggle grouping and are dropped, so a"b c"d becomes the single argument ab cd.
        if (c == u'"') {
            insideQuotes = !insideQuotes;
            quoteSeen = true;
        } else if ((c == u' ' || c == u'\t') && !insideQuotes) {
            // A quoted empty pair between blanks still yields an empty argument.
            if (!buffer.isEmpty() || quoteSeen)
                arguments.append(std::exchange(buffer, QString()));
            quoteSeen = false;
        } else {
            buffer.append(c);
        }
    }
    if (!buffer.isEmpty() || quoteSeen)
        arguments.append(buffer);
    return arguments;
}

} // namespace

QStringList splitUninstallCommand(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    const ProgramAndTail part = findProgram(trimmed);
    return QStringList{part.program} + splitArguments(part.tail);
}

ProgramAndTail splitProgram(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    ProgramAndTail part = findProgram(trimmed);
    part.tail = part.tail.trimmed();
    return part;
}

} // namespace tolvane
