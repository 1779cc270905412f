/*
 * Reads one line of winget's progress output and tells whether it shows an amount and, when it can
 * be told, the fraction done. A percentage is tried first, then a "done / total" size pair, each
 * side converted to megabytes so that the two compare; a line with neither gives the empty result.
 */
#include "platform/progress_amount.h"

#include <QRegularExpression>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// A size amount in megabytes; winget prints B, KB, MB, GB and TB (1024 apart).
double toMegabytes(double value, QStringView unit)
{
    // Any other unit, MB included, is returned unchanged; for example 512 KB gives 0.5.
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

ProgressAmount readProgressAmount(QStringView text)
{
    // The cheap character check skips the regular expression on most lines; up to three digits are
    // clamped, so "250%" reads as 1.0.
    if (text.contains(u'%')) {
        static const QRegularExpression percent(u"(\\d{1,3})\\s*%"_s);
        const QRegularExpressionMatch match = percent.match(text);
        if (match.hasMatch()) {
            const int value = std::clamp(match.capturedView(1).toInt(), 0, 100);
            return {.isAmount = true, .fraction = value / 100.0};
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
            // For example "12.0 MB / 48.3 MB" gives about 0.248; a total of zero or a number such
            // as "1.2.3" that does not parse still counts as an amount, but without a fraction.
            if (doneOk && totalOk && total > 0)
                return {.isAmount = true, .fraction = std::clamp(done / total, 0.0, 1.0)};
            return {.isAmount = true};
        }
    }
    return {};
}

} // namespace tolvane
