#pragma once

#include "winget/installed_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tolvane {

class AppState;

// Brings the installed state of the list up to date from one installed-package scan, and locates
// the installed programs' executables behind it. It owns the results of the last good scan;
// AppState holds it (AppState::installed), and every change is announced through
// AppState::changed and logged through AppState::log. UI thread only.
class InstalledRefresh
{
public:
    explicit InstalledRefresh(AppState &state)
        : m_state(state)
    {
    }

    // ---- Fields. Public: the screens read them directly; only the refresh writes them.
    bool scanning = false;
    std::optional<QDateTime> lastScan; // local time of the last good scan
    std::optional<QString> scanError;  // why the last scan failed; none after a good one
    QHash<QString, QString> names;     // lower-case id → display name, last good scan
    QList<InstalledPkg> packages;      // every package of the last good scan

    // Marks every entry installed or not from one installed-package scan and keeps the scan's
    // names and packages; then resolveLaunchTargets runs on by itself. Gives the scan when it
    // answered. A scan that failed (a run that did not answer, see InstalledInfo::failures)
    // changes nothing but scanError, and is logged. Does nothing without winget or while a
    // refresh runs (no answer then either). Never throws.
    QCoro::Task<std::optional<InstalledInfo>> refresh();
    // Completes once no resolveLaunchTargets pass that refresh started is running (so that a
    // process without a window can end without leaving a child behind).
    QCoro::Task<> backgroundWorkDone();

private:
    // Starts resolveLaunchTargets on the next event-loop turn.
    void startResolving();
    // Resolves the launch targets of the installed entries one after another, then logs how many
    // were found. A failed resolution drops the rest of the pass.
    QCoro::Task<> resolveLaunchTargets();

    AppState &m_state;
    int m_resolvePasses = 0; // resolveLaunchTargets passes started and not yet ended
};

} // namespace tolvane
