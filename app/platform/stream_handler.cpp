#include "platform/stream_handler.h"

#include <QRegularExpression>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// A size amount in megabytes; winget prints B, KB, MB, GB and TB (1024 apart).
double toMegabytes(double value, QStringView unit)
{
    if (unit == u"B")
        return value / (1024.0 * 1024.0);
    if (unit == u"KB")
        return value / 1024.0;
    if (unit == u"GB")
        return value * 1024.0;
    if (unit == u"TB")
        return value * 1024.0 * 1024.0;
    return value;
}

} // namespace

StreamHandler::StreamHandler(std::function<void(const QString &)> onLine,
                             std::function<void(double)> onProgress)
    : m_onLine(std::move(onLine))
    , m_onProgress(std::move(onProgress))
{
}

void StreamHandler::feed(Stream stream, QStringView chunk)
{
    QString &tail = m_tails[size_t(stream)];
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
    for (const QStringView segment : piece.tokenize(u'\r')) {
        if (!isBlank(segment))
            text = segment;
    }
    if (text.isEmpty())
        return;
    while (text.back().isSpace())
        text.chop(1);

    if (text.contains(u'%')) {
        static const QRegularExpression percent(u"(\\d{1,3})\\s*%"_s);
        const QRegularExpressionMatch match = percent.match(text);
        if (match.hasMatch()) {
            const int value = std::clamp(match.capturedView(1).toInt(), 0, 100);
            if (m_onProgress)
                m_onProgress(value / 100.0);
            return;
        }
    }
    if (text.contains(u'/')) {
        static const QRegularExpression sizes(
            u"([\\d.]+)\\s*(B|KB|MB|GB|TB)\\s*/\\s*([\\d.]+)\\s*(B|KB|MB|GB|TB)"_s);
        const QRegularExpressionMatch match = sizes.match(text);
        if (match.hasMatch()) {
            bool doneOk = false;
            bool totalOk = false;
            const double done
                = toMegabytes(match.capturedView(1).toDouble(&doneOk), match.capturedView(2));
            const double total
                = toMegabytes(match.capturedView(3).toDouble(&totalOk), match.capturedView(4));
            if (doneOk && totalOk && total > 0 && m_onProgress)
                m_onProgress(std::clamp(done / total, 0.0, 1.0));
            return;
        }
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
