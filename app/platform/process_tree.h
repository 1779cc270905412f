#pragma once

#include <QtGlobal>

class QProcess;

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace tolvane {

// The child of one run and every process it starts, so that killing the run kills them all:
// an installer that winget started must not go on (and block the next one with 1618, "another
// installation in progress") once winget was killed at its limit.
// - POSIX: the child leads a process group of its own; a kill goes to the whole group. On
//   Linux the child is also killed when this process dies without ending it.
// - Windows: the child starts suspended, is put into a Job Object of its own and only then
//   runs; a kill ends the job. Closing the job ends nothing, so a child that hands its work to
//   a process that outlives it (NSIS's uninstaller re-starting itself from TEMP) still works.
// On both, the group is also what keeps a console's Ctrl+C away from the children: an
// interrupted tolvanectl decides itself what happens to them.
class ProcessTree
{
public:
    // Call before QProcess::start.
    explicit ProcessTree(QProcess &process);
    ~ProcessTree();
    ProcessTree(const ProcessTree &) = delete;
    ProcessTree &operator=(const ProcessTree &) = delete;

    // Call once the process runs.
    void started();
    // Kills the child and everything it started.
    void kill();
    // kill() was called.
    bool killed() const { return m_killed; }

private:
    QProcess &m_process;
    bool m_killed = false;
#ifdef Q_OS_WIN
    PROCESS_INFORMATION *m_info = nullptr; // Qt's, valid while the process runs
    HANDLE m_job = nullptr;
#endif
};

} // namespace tolvane
