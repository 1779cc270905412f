#pragma once

#include <QString>

class QProcess;

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace tolvane {

// The child of one run and every process it starts, so that killing the run kills them all:
// an installer that winget started must not go on (and block the next one with 1618, "another
// installation in progress") once winget was killed at its limit.
// Nothing in the tree outlives this process, however it ends (a crash, kill -9, the task
// manager):
// - POSIX: the child leads a process group of its own; a kill goes to the whole group. On
//   Linux the child is also killed when this process dies without ending it (a parent-death
//   signal); the processes it starts are its own to end with it (the simulator gives its
//   children the same signal).
// - Windows: the child starts suspended, is put into a Job Object of its own and only then
//   runs; a kill ends the job. The job ends all its processes when its last handle closes
//   (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE), and the handle is ours alone (not inheritable): at
//   the latest when this process ends, the system closes it. When the run ends, a process of
//   the tree that still runs (NSIS's uninstaller, re-started from TEMP, doing the work its
//   caller handed it) keeps its job open until this process ends.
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

#ifdef Q_OS_WIN
// The Job Object of one run, as above, with `process` (started suspended) put into it. Null when
// it could not be made or the process not put into it (a system before Windows 8 where we run
// in a job ourselves): logged, and a kill then ends the child alone.
HANDLE jobForChild(HANDLE process, const QString &program);
// The run has ended: its job is closed, or, while a process of it still runs, kept open until
// this process ends.
void releaseJob(HANDLE job);
#endif

} // namespace tolvane
