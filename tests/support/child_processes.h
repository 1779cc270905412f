#pragma once

#include <QtGlobal>

namespace tolvane::test {

// Counts Qt's "Destroyed while process … is still running" warnings from here on.
void watchForAbandonedProcesses();

// True when this process has no living child and Qt never warned about an abandoned one.
// Call from cleanupTestCase(): QVERIFY(noChildProcessesLeft()).
bool noChildProcessesLeft();

// How many children of this process still run.
int livingChildProcesses();

// The id of the process that started this one; 0 when it is not known (it has ended).
qint64 parentProcessId(qint64 pid);

// Whether the process with this id still runs (an ended one waiting to be reaped does not).
bool processAlive(qint64 pid);

} // namespace tolvane::test
