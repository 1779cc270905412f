#pragma once

#include "platform/timings.h"

#include <QString>

#include <chrono>

namespace tolvane {

// The Hebrew result texts of winget exit codes. Codes are compared on their low 32 bits,
// unsigned, so -1978335212 and 2316632084 are both 0x8A150014; {code} in a text is the code in
// decimal as received. A timeout's text names `limit`, the run's time limit (the product's unless
// given).
QString describeExitCode(qint64 code, std::chrono::milliseconds limit = Timings{}.streamedRunLimit);
QString describeUninstallCode(qint64 code,
                              std::chrono::milliseconds limit = Timings{}.streamedRunLimit);

// "0x" and the low 32 bits in upper-case hexadecimal without leading zeros.
QString exitCodeHex(qint64 code);

} // namespace tolvane
