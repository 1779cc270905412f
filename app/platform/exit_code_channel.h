#pragma once

#include <QtGlobal>

#include <optional>

namespace tolvane {

// Windows exit codes are 32-bit (winget's 0x8A150014); a POSIX exit status keeps only 8 bits.
// So that the same code paths see the same codes on Linux, where the simulated Windows programs
// run, a child may leave its full code in a side channel: when the environment variable
// TOLVANE_EXIT_CODES names a folder, the child writes its code in decimal to a file named by its
// process id there just before it exits. On Windows the channel is never consulted.
namespace exit_code_channel {

// The full code the child with this process id left, as Windows would report it (a signed
// 32-bit value), or nothing. The file is removed once read.
std::optional<qint64> take(qint64 pid);

// The child side (the simulator): leave `code` for the parent. Does nothing when the variable is
// not set.
void leave(qint64 code);

} // namespace exit_code_channel
} // namespace tolvane
