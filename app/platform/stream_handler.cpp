/*
 * Splits each stream's decoded text at its last line break and keeps the rest as that stream's
 * tail. Each complete piece is then reduced to what a console shows last. A progress amount goes
 * to the progress callback. Anything else, stripped of spinner leftovers, becomes a line unless it
 * is under two characters or repeats the last line from either stream.
 */
#include "platform/stream_handler.h"

#include "platform/blank_text.h"
#include "platform/progress_amount.h"

#include <QRegularExpression>

namespace tolvane {

using namespace Qt::StringLiterals;

StreamHandler::StreamHandler(std::function<void(const QString &)> onLine,
                             std::function<void(double)> onProgress)
    : m_onLine(std::move(onLine))
    , m_onProgress(std::move(onProgress))
{
}

void StreamHandler::feed(Stream stream, QStringView chunk)
{
    QString &tail = m_tails[size_t(stream)];
    // Finds the last \n or \r. For "a\nb", end is 1, so "a\n" is handled now and "b" waits as the
    // tail.
    qsizetype end = chunk.size() - 1;
    while (end >= 0 && chunk.at(end) != u'\n' && chunk.at(end) != u'\r')
        --end;
    if (end < 0) {
        tail += chunk;
        return;
    }
    if (tail.isEmpty()) {
        handleComplete(chunk.first(end + 1));
    } else {
        const QString complete = tail + chunk.first(end + 1);
        tail.clear();
        handleComplete(complete);
    }
    tail = chunk.sliced(end + 1).toString();
}

void StreamHandler::finish()
{
    for (QString &tail : m_tails) {
        const QString rest = std::exchange(tail, QString());
        if (!rest.isEmpty())
            handleComplete(rest);
    }
}

void StreamHandler::handleComplete(QStringView text)
{
    for (const QStringView piece : text.tokenize(u'\n'))
        handlePiece(piece);
}

void StreamHandler::handlePiece(QStringView piece)
{
    // A line a console redraws counts only with what was drawn last.
    QStringView text;
    // Keeps the last non-blank segment between carriage returns: "10%\r20%\r" yields "20%".
    for (const QStringView segment : piece.tokenize(u'\r')) {
        if (!isBlank(segment))
            text = segment;
    }
    if (text.isEmpty())
        return;
    while (text.back().isSpace())
        text.chop(1);

    const ProgressAmount amount = readProgressAmount(text);
    // A line read as an amount is consumed even when it has no fraction, so it never becomes a
    // line.
    if (amount.isAmount) {
        if (amount.fraction && m_onProgress)
            m_onProgress(*amount.fraction);
        return;
    }
    // Spinner frames and blanks in front of a message are leftovers of console drawing.
    static const QRegularExpression spinner(u"^[\\s\\-\\\\|/]+(?=\\S)"_s);
    const QRegularExpressionMatch lead = spinner.match(text);
    const QString line
        = (lead.hasMatch() ? text.sliced(lead.capturedLength()) : text).trimmed().toString();
    if (line.size() < 2 || line == m_lastLine)
        return;
    m_lastLine = line;
    if (m_onLine)
        m_onLine(line);
}

} // namespace tolvane
