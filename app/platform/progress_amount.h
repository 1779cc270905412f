#pragma once

#include <QStringView>

#include <optional>

namespace tolvane {

// What a line winget draws for a progress bar says: whether it shows an amount (a percentage,
// "37%", or a size pair, "12.0 MB / 48.3 MB") and the fraction done (0..1) when it can be told.
// A size pair whose total is zero is an amount without a fraction.
struct ProgressAmount
{
    bool isAmount = false;
    std::optional<double> fraction;
};

ProgressAmount readProgressAmount(QStringView text);

} // namespace tolvane
