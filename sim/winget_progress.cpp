/*
 * Draws winget's spinner and progress bars in one of three modes, fixed when a WingetConsole is
 * built. Classic consoles redraw with plain carriage returns. Modern consoles writing to a real
 * console use VT sequences that hide the cursor and set taskbar progress. Otherwise nothing is
 * drawn and each widget only sleeps for its time. withProgress copies a console and can switch
 * drawing off for one flow. downloadBar and percentBar step through bar nine times and then call
 * endBar, while spin draws its own frames and clears the line afterwards.
 */
#include "winget_progress.h"

#include "console.h"

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// The width of every bar, in cells.
constexpr int kBarCells = 30;
// The number of redraws after the first. Counting the initial draw at step 0, each bar is drawn 9
// times.
constexpr int kBarUpdates = 8;

// The bar without VT: full blocks, then shade.
QString plainBar(double fraction)
{
    // Example: a fraction of 0.5 gives 15 full cells and 15 shaded ones.
    const int full = std::clamp(int(fraction * kBarCells), 0, kBarCells);
    return QString(full, u'█') + QString(kBarCells - full, u'▒');
}

// The bar in VT mode: eighths of a cell, then blanks.
QString vtBar(double fraction)
{
    static const QString eighths = u"▏▎▍▌▋▊▉"_s;
    // The bar is measured in eighths of a cell. Example: a fraction of 0.11 gives int(26.4) = 26
    // eighths, drawn as 3 full cells, then the glyph at index 1, then 26 blanks.
    const int total = std::clamp(int(fraction * kBarCells * 8), 0, kBarCells * 8);
    QString cells(total / 8, u'█');
    if (total % 8 != 0)
        cells += eighths.at(total % 8 - 1);
    return cells + QString(kBarCells - cells.size(), u' ');
}

// The taskbar sequence: state 0 none, 1 normal, 2 error, 3 indeterminate, 4 paused.
void taskbar(int state, int percent)
{
    // The callers here pass 0 as the percent for every state except 1.
    writeOut("\x1b]9;4;" + QByteArray::number(state) + ';' + QByteArray::number(percent)
             + "\x1b\\");
}

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";

} // namespace

WingetConsole::WingetConsole(bool classic)
    : m_classic(classic)
    , m_drawing(classic             ? Drawing::Plain
                : outputIsConsole() ? Drawing::Vt
                                    : Drawing::None)
{
}

WingetConsole WingetConsole::withProgress(bool shown) const
{
    WingetConsole console = *this;
    if (!shown)
        console.m_drawing = Drawing::None;
    return console;
}

void WingetConsole::clearLine() const
{
    if (m_drawing == Drawing::Vt)
        writeOut("\r\x1b[2K");
    else
        writeOut((u'\r' + QString(120, u' ') + u'\r').toUtf8());
}

void WingetConsole::spin(int milliseconds) const
{
    static const QString frames = u"-\\|/"_s;
    if (m_drawing == Drawing::None) {
        // Even with nothing drawn, a negative duration never returns.
        if (milliseconds < 0) {
            while (true)
                sleepMs(1000);
        }
        sleepMs(milliseconds);
        return;
    }
    // Steps of 100 ms or less only wait and draw no frame.
    if (milliseconds >= 0 && milliseconds <= 100) {
        sleepMs(milliseconds);
        return;
    }
    sleepMs(100);
    if (m_drawing == Drawing::Vt) {
        writeOut(kHideCursor);
        taskbar(3, 0);
    }
    int elapsed = 100;
    // Example for 600 ms: a frame at 100 ms, a 250 ms wait, a frame at 350 ms, another 250 ms
    // wait, then a stop at 600 ms. The final pause is shortened so the total matches the duration.
    for (int frame = 0; milliseconds < 0 || elapsed < milliseconds; ++frame) {
        writeOut((u"\r   "_s + frames.at(frame % 4) + u' ').toUtf8());
        const int pause = milliseconds < 0 ? 250 : std::min(250, milliseconds - elapsed);
        sleepMs(pause);
        elapsed += pause;
    }
    clearLine();
    if (m_drawing == Drawing::Vt) {
        taskbar(0, 0);
        writeOut(kShowCursor);
    }
}

void WingetConsole::bar(double fraction, const QString &amount) const
{
    if (m_drawing == Drawing::Plain) {
        writeOut((u"\r  "_s + plainBar(fraction) + u"  "_s + amount).toUtf8());
        return;
    }
    if (m_drawing == Drawing::None)
        return;
    writeOut("\r\x1b[38;2;0;120;212m  " + vtBar(fraction).toUtf8() + "\x1b[0m  " + amount.toUtf8()
             + "\x1b[K");
    // The taskbar is set to the normal state with the whole-number percent of this fraction.
    taskbar(1, int(fraction * 100));
}

void WingetConsole::endBar() const
{
    // In None mode no line end is written.
    if (m_drawing == Drawing::Plain)
        writeOut("\r\n");
    if (m_drawing == Drawing::Vt) {
        writeOut("\r\n");
        taskbar(0, 0);
        writeOut(kShowCursor);
    }
}

void WingetConsole::downloadBar(qint64 bytes, int milliseconds) const
{
    if (m_drawing == Drawing::Vt)
        writeOut(kHideCursor);
    for (int step = 0; step <= kBarUpdates; ++step) {
        if (step > 0)
            sleepMs(milliseconds / kBarUpdates);
        // Multiplying before dividing makes the last step report exactly `bytes`.
        const qint64 done = bytes * step / kBarUpdates;
        bar(double(done) / double(bytes), formatBytes(done) + u" / "_s + formatBytes(bytes));
    }
    endBar();
}

void WingetConsole::percentBar(int milliseconds) const
{
    if (m_drawing == Drawing::Vt)
        writeOut(kHideCursor);
    for (int step = 0; step <= kBarUpdates; ++step) {
        if (step > 0)
            sleepMs(milliseconds / kBarUpdates);
        const double fraction = double(step) / kBarUpdates;
        // Example: step 3 of 8 shows int(37.5) = 37%.
        bar(fraction, QString::number(int(fraction * 100)) + u'%');
    }
    endBar();
}

QString formatBytes(qint64 bytes)
{
    static const char16_t *const units[] = {u"TB", u"GB", u"MB", u"KB"};
    static const int shifts[] = {40, 30, 20, 10};
    double value = double(bytes);
    QString unit = u"B"_s;
    for (int i = 0; i < 4; ++i) {
        // The amount must be strictly greater than a unit. So 1024 stays "1024 B", 2048 gives
        // "2.00 KB", and 500 gives " 500 B" with its leading blank.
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
