#include "platform/process_tree.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include "platform/platform_log.h"
#include "platform/platform_texts.h"

#include <vector>
#endif
#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace tolvane {

#ifdef Q_OS_WIN

HANDLE jobForChild(HANDLE process, const QString &program)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
            && AssignProcessToJobObject(job, process))
            return job;
    }
    const QString reason = qt_error_string(int(GetLastError()));
    platformLog(platform_texts::notInJob.arg(program, reason));
    if (job)
        CloseHandle(job);
    return nullptr;
}

void releaseJob(HANDLE job)
{
    if (!job)
        return;
    // Jobs whose processes outlived their run; each is closed once it is empty.
    static std::vector<HANDLE> kept;
    const auto empty = [](HANDLE held) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        return QueryInformationJobObject(held, JobObjectBasicAccountingInformation, &accounting,
                                         sizeof accounting, nullptr)
               && accounting.ActiveProcesses == 0;
    };
    std::erase_if(kept, [&](HANDLE held) {
        if (!empty(held))
            return false;
        CloseHandle(held);
        return true;
    });
    if (empty(job))
        CloseHandle(job);
    else
        kept.push_back(job);
}

ProcessTree::ProcessTree(QProcess &process)
    : m_process(process)
{
    process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments *arguments) {
        // Suspended until it is in the job, so that nothing it starts escapes the job.
        arguments->flags |= CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED;
        m_info = arguments->processInformation;
    });
}

ProcessTree::~ProcessTree()
{
    releaseJob(m_job);
}

void ProcessTree::started()
{
    if (!m_info)
        return;
    m_job = jobForChild(m_info->hProcess, m_process.program());
    ResumeThread(m_info->hThread);
}

void ProcessTree::kill()
{
    m_killed = true;
    if (m_job)
        TerminateJobObject(m_job, 1);
    m_process.kill();
}

#else

ProcessTree::ProcessTree(QProcess &process)
    : m_process(process)
{
    process.setChildProcessModifier([parent = ::getpid()] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        // Killed with us even when we cannot end it ourselves (SIGKILL, a crash). The signal
        // comes when the thread that started the child ends: processes are started on the
        // UI thread only, which lives as long as the process.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // we were gone before the line above took effect
            ::_exit(127);
#endif
    });
}

ProcessTree::~ProcessTree() = default;

void ProcessTree::started() {}

void ProcessTree::kill()
{
    m_killed = true;
    // The group bears the child's process id; the child may already be gone while what it
    // started still runs.
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    m_process.kill();
}

#endif

} // namespace tolvane
