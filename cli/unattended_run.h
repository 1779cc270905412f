#pragma once

#include "progress_line.h"
#include "state/app_state.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace tolvane::cli {

// What tolvanectl's unattended commands share: one AppState started as the window starts it
// (data folder, list, elevation, winget, first scan), every activity-log line printed as it is
// written, and Ctrl+C. The log lines are the report of a queue command and go to standard
// output, with the current program's percentage under them in a terminal; beside a printed
// list (scan) they go to standard error, as in `tolvanectl list`.
//
// Ctrl+C: while a queue runs, the first one asks it to stop after the current program and the
// second ends the run at once; before the queue has started, the first one keeps it from
// starting; in a command without a queue, the first one ends the run at once. SIGTERM and
// SIGHUP (on Windows: the console closing, logging off, shutting down) end the run at once.
// Ending at once saves the list, kills the running child and ends the process with exit code 1.
class UnattendedRun : public QObject
{

public:
    // `runsQueue`: the command runs a queue after starting up (install, uninstall).
    explicit UnattendedRun(bool runsQueue);
    ~UnattendedRun() override;

    AppState &state() { return *m_state; }

    // Starts up; false (with a message) when another process holds the list or winget was not
    // found.
    QCoro::Task<bool> start();
    // Runs the queue unless Ctrl+C came first; completes after the save and the rescan.
    QCoro::Task<> runQueue(QList<std::shared_ptr<AppEntry>> entries, QueueMode mode);
    bool stoppedBeforeQueue() const { return m_interruptsSeen > 0 && !m_queueStarted; }
    // Waits for the background work (the launch resolution) so that no child outlives us.
    QCoro::Task<> finish();

    // The list's programs with these ids (any case), in the order of the ids, each once;
    // `unknown` gets the ids that are not in the list.
    QList<std::shared_ptr<AppEntry>> entriesWithIds(const QStringList &ids, QStringList *unknown);
    // 0 when every program of the last queue ended done, else 1 (failed, skipped or not
    // checked); then the summary is printed.
    int reportQueue();
    // The command's exit code `code`, or 1 when a save of the list or a write of another file
    // failed (see withFailedWrites).
    int exitCode(int code) const;

private:
    // The current program's percentage under the log, in a terminal.
    void showProgress();
    void pollInterrupts();
    QCoro::Task<> endAtOnce();

    std::unique_ptr<AppState> m_state;
    ProgressLine m_progressLine;
    QTimer m_interruptPoll;
    int m_interruptsSeen = 0;
    bool m_runsQueue;
    bool m_queueStarted = false;
    bool m_ending = false;
};

// The time limits of the runs: the product's, or the ones TOLVANE_TIMINGS names
// ("streamedRunLimit=2000,drain=100", milliseconds; for tests and for very slow machines).
Timings timingsFromEnvironment();

} // namespace tolvane::cli
