#pragma once

#include "platform/run_result.h"
#include "platform/streamed_run.h"
#include "platform/timings.h"
#include "winget/installed_info.h"
#include "winget/winget_alias.h"
#include "winget/winget_package.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tolvane {

// What winget says about one package id. Unknown: winget could not answer (not startable,
// time limit, output that is no table), which is no evidence either way.
enum class Presence { Installed, Absent, Unknown };

// What `winget list --id ID -e` says of one package id: its presence and, when Installed, the
// version its row shows (none when the cell is empty).
struct Listing
{
    Presence presence = Presence::Unknown;
    std::optional<QString> version;
};

// The bridge to the package manager: finds it once, then runs it. One object per process,
// owned by AppState. Runs that need a located winget treat a missing path as a programming
// error (std::logic_error).
class Winget
{
public:
    explicit Winget(Timings timings = {});

    const std::optional<QString> &path() const { return m_path; }
    const std::optional<QString> &version() const { return m_version; }
    const Timings &timings() const { return m_timings; }
    // The App Installer's alias as `locate` found it (Missing before).
    const WingetAlias &alias() const { return m_alias; }

    // Finds winget as the App Installer's checked execution alias (findWingetAlias) that
    // answers `--version`; true when found. Never throws.
    QCoro::Task<bool> locate();

    // A captured run of winget with exactly these arguments, ended at `limit`. How it ended is
    // in the result; never throws for a run that failed.
    QCoro::Task<RunResult> run(QStringList arguments, std::chrono::milliseconds limit);

    // Every installed package, from the export file and the list table run side by side. A run
    // that did not give its answer (could not start, timed out, was killed, ended with an error
    // code) is named in the result's failures: half an answer would call installed programs
    // absent. Never throws.
    QCoro::Task<InstalledInfo> installed();
    // Whether winget lists exactly this id (any case); false on every failure. For verifying
    // installs, where false is the safe answer.
    QCoro::Task<bool> isInstalled(QString id);
    // The same question with the failures kept apart: Absent only when winget really answered
    // that the package is not there (0x8A150014, or a table without the id).
    QCoro::Task<Presence> presence(QString id);
    // presence with the version listed, for telling an update that did not happen.
    QCoro::Task<Listing> listing(QString id);

    // The name winget lists for exactly this id (any case), or none: not listed, no table, or
    // no answer. Never throws.
    QCoro::Task<std::optional<QString>> installedName(QString id);

    // One source's search results, in table order. Throws ProcessStartError when winget cannot
    // be started, std::runtime_error when it gave no answer within the search limit.
    QCoro::Task<QList<WingetPackage>> search(QString query, QString source);

    // Streamed runs of winget (runStreamed): each completes with winget's exit code,
    // kExitTimedOut after the streamed-run limit, kExitKilled when killed from outside.
    // Throw ProcessStartError when winget cannot be started.
    QCoro::Task<qint64> install(QString id, QString source, std::optional<QString> installArgs,
                                LineHandler onLine, ProgressHandler onProgress,
                                std::optional<QString> override);
    // `token`: the desktop user's own for a package installed for the user only, which winget
    // 1.29.280 and later refuses to remove as administrator.
    // `limit`: the run's time limit when shorter than the streamed-run limit.
    QCoro::Task<qint64> uninstall(QString id, LineHandler onLine, ProgressHandler onProgress,
                                  RunToken token = RunToken::Own,
                                  std::optional<std::chrono::milliseconds> limit = std::nullopt);

private:
    const QString &requirePath() const;
    QCoro::Task<qint64> runWingetStreamed(QStringList arguments, LineHandler onLine,
                                          ProgressHandler onProgress, RunToken token,
                                          std::chrono::milliseconds limit);

    Timings m_timings;
    std::optional<QString> m_path;
    std::optional<QString> m_version;
    WingetAlias m_alias;
};

// Removes the export files of the installed-package scans still running, for a process that
// ends before they do (their children already killed).
void removeUnfinishedExportFiles();

// How old an export file must be to count as left behind: far beyond the longest scan (its runs
// end at Timings::installedScanLimit, two minutes), so that no running scan's file is that old.
inline constexpr std::chrono::seconds kStaleExportAge = std::chrono::hours(1);

// Removes the export files that scans of processes which ended without cleaning up (killed
// mid-scan) left in the temporary folder: those last written more than kStaleExportAge ago.
// The file of a scan still running, in this process or another, is younger and stays.
void removeStaleExportFiles();

} // namespace tolvane
