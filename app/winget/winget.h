#pragma once

#include "platform/run_result.h"
#include "platform/timings.h"
#include "winget/installed_info.h"
#include "winget/winget_package.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tolvane {

using LineHandler = std::function<void(const QString &line)>;
using ProgressHandler = std::function<void(double fraction)>; // 0..1

// What winget says about one package id. Unknown: winget could not answer (not startable,
// time limit, output that is no table), which is no evidence either way.
enum class Presence { Installed, Absent, Unknown };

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

    // Finds a working winget (where, then LOCALAPPDATA); true when found. Never throws.
    QCoro::Task<bool> locate();

    // A captured run of winget with exactly these arguments. Throws ProcessStartError.
    QCoro::Task<RunResult> run(QStringList arguments);

    // Every installed package, from the export file and the list table run side by side.
    // Never throws.
    QCoro::Task<InstalledInfo> installed();
    // Whether winget lists exactly this id (any case); false on every failure. For verifying
    // installs, where false is the safe answer.
    QCoro::Task<bool> isInstalled(QString id);
    // The same question with the failures kept apart: Absent only when winget really answered
    // that the package is not there (0x8A150014, or a table without the id).
    QCoro::Task<Presence> presence(QString id);

    // One source's search results, in table order. Throws ProcessStartError.
    QCoro::Task<QList<WingetPackage>> search(QString query, QString source);

    // Runs any program with live output: each cleaned line to onLine, each percentage or size
    // pair to onProgress, killed at the streamed-run limit (then kExitTimedOut). Throws
    // ProcessStartError.
    QCoro::Task<qint64> runStreamed(QString program, QStringList arguments, LineHandler onLine,
                                    ProgressHandler onProgress);
    QCoro::Task<qint64> install(QString id, QString source, std::optional<QString> installArgs,
                                LineHandler onLine, ProgressHandler onProgress,
                                std::optional<QString> override);
    QCoro::Task<qint64> uninstall(QString id, LineHandler onLine, ProgressHandler onProgress);

private:
    const QString &requirePath() const;
    // A run that could not start counts as kExitStartFailed with no output.
    QCoro::Task<RunResult> runOrEmpty(QStringList arguments);

    Timings m_timings;
    std::optional<QString> m_path;
    std::optional<QString> m_version;
};

// Removes the export files of the installed-package scans still running, for a process that
// ends before they do (their children already killed).
void removeUnfinishedExportFiles();

} // namespace tolvane
