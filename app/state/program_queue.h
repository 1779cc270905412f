#pragma once

#include "state/app_entry.h"
#include "state/queue_mode.h"
#include "winget/installed_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tolvane {

class AppState;

// The queue that installs or removes a batch of programs one after another. It owns the fields
// of the current or last run; AppState holds it (AppState::queue), and every change is announced
// through AppState::changed (a running program's output and progress through
// AppState::progressed) and logged through AppState::log. UI thread only.
class ProgramQueue
{
public:
    explicit ProgramQueue(AppState &state)
        : m_state(state)
    {
    }

    // ---- Fields of the current or last run. Public: the screens read them directly; only the
    // queue writes them.
    // The same AppEntry objects as AppState::apps (compared by identity); an entry removed from
    // the list while queued lives on here until the next run.
    QList<std::shared_ptr<AppEntry>> entries;
    QueueMode mode = QueueMode::install;
    int index = 0; // programs finished
    int total = 0;
    bool running = false;
    bool stopRequested = false;
    // Set by tolvanectl's --trust-list-settings: the programs' own settings that this user did
    // not confirm in Tolvane are used all the same (see runSettings).
    bool trustUnconfirmedSettings = false;

    // Installs or removes the entries one after another, saving the list and the run's record
    // after each, then rescans, checks the installs against the rescan (not checked when it
    // cannot answer), saves, logs the summary and records the run. Does nothing while a queue
    // runs, without winget or for no entries; logs startRefusal and does nothing when that
    // says so. Never throws.
    QCoro::Task<> run(QList<std::shared_ptr<AppEntry>> entries, QueueMode mode);
    // Why no queue may start in this process, as the log and the buttons say it; none while one
    // may. Another process holds the list: it runs this data folder's queues, and a second
    // queue beside it would race it for the installer and could not keep its results.
    std::optional<QString> startRefusal() const;
    // run with the ticked entries, in list order, installing.
    QCoro::Task<> installSelected();
    // The queue stops after the current program; the running one is not interrupted.
    void requestStop();
    // The summary line of the current or last run ("=== סיום …"), with the numbers of installs
    // not checked and of programs that need a restart when there are any.
    QString summary() const;
    // The programs of the current or last run whose exit code asks for a restart.
    int restartCount() const;

private:
    bool removing() const { return mode == QueueMode::uninstall; }
    QCoro::Task<> runEntry(std::shared_ptr<AppEntry> entry);
    // An install that ended done but that the closing rescan `scan` did not find becomes failed
    // (winget reported success, nothing is on the computer): logged, ticked again. True when an
    // entry changed.
    bool failUnconfirmedInstalls(const InstalledInfo &scan);
    // The closing rescan could not answer: every install that ended done on winget's word alone
    // becomes unchecked, logged; it stays installed and unticked. True when an entry changed.
    bool markUnchecked();

    AppState &m_state;
};

} // namespace tolvane
