#include "winget_progress.h"

#include "console.h"

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarCells = 30;
constexpr int kBarUpdates = 8;

QString bar(double fraction)
{
    const int full = std::clamp(int(fraction * kBarCells), 0, kBarCells);
    return QString(full, u'█') + QString(kBarCells - full, u'▒');
}

void drawBar(double fraction, const QString &amount)
{
    writeOut((u"\r  "_s + bar(fraction) + u"  "_s + amount).toUtf8());
}

} // namespace

void WingetConsole::clearLine() const
{
    writeOut((u'\r' + QString(120, u' ') + u'\r').toUtf8());
}

void WingetConsole::spin(int milliseconds) const
{
    static const QString frames = u"-\\|/"_s;
    if (!m_classic) {
        if (milliseconds < 0) {
            while (true)
                sleepMs(1000);
        }
        sleepMs(milliseconds);
        return;
    }
    if (milliseconds >= 0 && milliseconds <= 100) {
        sleepMs(milliseconds);
        return;
    }
    sleepMs(100);
    int elapsed = 100;
    for (int frame = 0; milliseconds < 0 || elapsed < milliseconds; ++frame) {
        writeOut((u"\r   "_s + frames.at(frame % 4) + u' ').toUtf8());
        const int pause = milliseconds < 0 ? 250 : std::min(250, milliseconds - elapsed);
        sleepMs(pause);
        elapsed += pause;
    }
    clearLine();
}

void WingetConsole::downloadBar(qint64 bytes, int milliseconds) const
{
    for (int step = 0; step <= kBarUpdates; ++step) {
        if (step > 0)
            sleepMs(milliseconds / kBarUpdates);
        const qint64 done = bytes * step / kBarUpdates;
        if (m_classic)
            drawBar(double(done) / double(bytes),
                    formatBytes(done) + u" / "_s + formatBytes(bytes));
    }
    if (m_classic)
        writeOut("\r\n");
}

void WingetConsole::percentBar(int milliseconds) const
{
    for (int step = 0; step <= kBarUpdates; ++step) {
        if (step > 0)
            sleepMs(milliseconds / kBarUpdates);
        const double fraction = double(step) / kBarUpdates;
        if (m_classic)
            drawBar(fraction, QString::number(int(fraction * 100)) + u'%');
    }
    if (m_classic)
        writeOut("\r\n");
}

QString formatBytes(qint64 bytes)
{
    static const char16_t *const units[] = {u"TB", u"GB", u"MB", u"KB"};
    static const int shifts[] = {40, 30, 20, 10};
    double value = double(bytes);
    QString unit = u"B"_s;
    for (int i = 0; i < 4; ++i) {
        if (bytes > (qint64(1) << shifts[i])) {
            value = double(bytes) / double(qint64(1) << shifts[i]);
            unit = QString::fromUtf16(units[i]);
            break;
        }
    }
    QString number;
    if (value < 10)
        number = QString::number(value, 'f', 2);
    else if (value < 100)
        number = QString::number(value, 'f', 1);
    else if (value < 1000)
        number = u' ' + QString::number(value, 'f', 0);
    else
        number = QString::number(value, 'f', 0);
    return number + u' ' + unit;
}

} // namespace winsim
