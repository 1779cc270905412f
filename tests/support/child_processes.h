#pragma once

namespace tolvane::test {

// Counts Qt's "Destroyed while process … is still running" warnings from here on.
void watchForAbandonedProcesses();

// True when this process has no living child and Qt never warned about an abandoned one.
// Call from cleanupTestCase(): QVERIFY(noChildProcessesLeft()).
bool noChildProcessesLeft();

} // namespace tolvane::test
