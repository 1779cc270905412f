/*
 * Turns command-line arguments into a start page and an optional search text, then stores them in
 * the shared initialPage and pendingSearch. parsePage reads the number strictly,
 * parseStartupSwitches scans the arguments left to right, and applyStartupSwitches copies the
 * result.
 */
#include "state/startup_switches.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// A decimal integer with an optional sign and nothing else, within 64 bits; 0 otherwise.
qint64 parsePage(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return 0;
    // Accumulated as a negative number, whose range includes the 64-bit minimum.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        // Checks that value*10 - digit >= min without overflowing; truncation toward zero rounds
        // this negative quotient up, so the bound is exact.
        if (value < (min + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (!negative && value == min)
        return 0;
    return negative ? value : -value;
}

} // namespace

StartupSwitches parseStartupSwitches(const QStringList &arguments)
{
    static const QString page = u"--page="_s;
    static const QString search = u"--search="_s;
    StartupSwitches options;
    for (const QString &argument : arguments) {
        if (argument.startsWith(page)) {
            // 7 and 9 below are the lengths of the two prefixes; a page such as "-2" or "99"
            // clamps to 0 or 3.
            options.page = int(std::clamp<qint64>(parsePage(QStringView(argument).mid(7)), 0, 3));
        } else if (argument.startsWith(search)) {
            options.search = argument.mid(9);
            options.page = 1;
        }
    }
    return options;
}

void applyStartupSwitches(const QStringList &arguments)
{
    const StartupSwitches options = parseStartupSwitches(arguments);
    initialPage = options.page;
    pendingSearch = options.search;
}

} // namespace tolvane
