/*
 * Turns a time limit into its spoken text.
 */
#include "platform/duration_text.h"

#include "platform/platform_texts.h"

namespace tolvane {

QString durationText(std::chrono::milliseconds duration)
{
    const qint64 ms = duration.count();
    // Only whole positive minutes take the minute texts: 120000 gives a count of 2, and 60000
    // gives the single-minute text. Zero and 90000 go on to seconds.
    if (ms > 0 && ms % 60000 == 0) {
        const qint64 count = ms / 60000;
        return count == 1 ? platform_texts::oneMinute
                          : platform_texts::minutes.arg(QString::number(count));
    }
    if (ms == 1000)
        return platform_texts::oneSecond;
    // With 'g' and 15 significant digits, trailing zeros drop: 1500 gives 1.5 and 90000 gives 90.
    return platform_texts::seconds.arg(QString::number(double(ms) / 1000, 'g', 15));
}

} // namespace tolvane
