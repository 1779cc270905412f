#pragma once

#include <QString>

namespace tolvane {

// The Hebrew result texts of winget exit codes. Codes are compared on their low 32 bits,
// unsigned, so -1978335212 and 2316632084 are both 0x8A150014; {code} in a text is the code in
// decimal as received.
QString describeExitCode(qint64 code);
QString describeUninstallCode(qint64 code);

// "0x" and the low 32 bits in upper-case hexadecimal without leading zeros.
QString exitCodeHex(qint64 code);

} // namespace tolvane
