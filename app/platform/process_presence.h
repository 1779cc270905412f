#pragma once

#include <QtGlobal>

namespace tolvane {

// Whether a process with this id is running (one that ended and waits to be reaped is not).
bool processRuns(qint64 pid);

// Ends the process with this id at once; nothing if there is none.
void endProcess(qint64 pid);

} // namespace tolvane
