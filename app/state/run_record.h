#pragma once

#include "state/app_entry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tolvane {

// How one program of a queue run ended, as verified.
enum class RunOutcome {
    done,     // the run's code was a success code
    verified, // the code was a failure, but winget's list confirmed the result
    failed,
    skipped,    // not run: a stop was asked for before its turn
    unchecked,  // installed on winget's word: the closing check could not answer, or has not run
    unfinished, // not finished: the run was cut short before its turn or while it ran
};

// One program of a queue run, as the hand-over report shows it.
struct RunRecordRow
{
    QString name;
    QString id;
    QString source;
    std::optional<QString> versionBefore; // from the scan before the run
    std::optional<QString> versionAfter;  // from the scan after it
    RunOutcome outcome = RunOutcome::skipped;
    std::optional<qint64> exitCode; // none when skipped
    QString resultText;             // the entry's final status text
    bool restartRequired = false;   // its code asks for a restart (isRestartCode)
};

// What one queue run did on this computer, kept in the data folder between runs so that its
// report can be written later (tolvanectl report).
struct RunRecord
{
    QString mode; // "install" or "uninstall"
    QDateTime started;
    QDateTime ended; // local times
    QString computer;
    QString user;
    QString tolvaneVersion;
    QString wingetVersion;
    // Written while the run goes on, after each program: a record still so when no run goes
    // on is of a run that was cut short (the process killed, the computer off).
    bool inProgress = false;
    QList<RunRecordRow> rows;

    int count(RunOutcome outcome) const;
    int restartCount() const;

    // The row of an entry of a queue run: its status, exit code and texts; `versionBefore` is
    // what the scan before the run gave. Until the run has ended (`runEnded`), an install that
    // ended done on winget's word alone is not checked: the closing rescan checks it.
    static RunRecordRow rowOf(const AppEntry &entry, bool removing,
                              std::optional<QString> versionBefore, bool runEnded = true);

    // The record's JSON text, in the list file's layout ("runRecord" 1 first).
    QByteArray toJsonText() const;
    // Reads what toJsonText wrote; none (with `error` set) for a text that is not a run record.
    static std::optional<RunRecord> fromJsonText(const QByteArray &text, QString *error);
};

// This computer's name and the signed-in user, from the environment (COMPUTERNAME and USERNAME
// on Windows), else the host name and USER.
QString computerName();
QString userName();

} // namespace tolvane
