#pragma once

#include "platform/run_result.h"
#include "platform/timings.h"
#include "state/system_check.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tolvane {

class Winget;

// The system check, for a real machine: each check a plain value (system_check.h), for the
// window's dialog and `tolvanectl doctor` alike. Every run has its limit from `timings`; none
// throws.

// Everything, in order: elevation, winget (located here afresh, so that an App Installer
// installed since start-up is found), its sources, the pseudo-console, the run with the desktop
// user's token, the process tree, the data folder and the free space.
QCoro::Task<QList<SystemCheck>> runSystemChecks(QString dataFolder, Timings timings);

SystemCheck elevationCheck(bool elevated);
// `winget` after its locate, which gave `found`.
SystemCheck wingetCheck(const Winget &winget, bool found);
// `winget source list`; a failure offers CheckRepair::ResetSources.
QCoro::Task<SystemCheck> sourcesCheck(const Winget &winget, bool found);
// `cmd /c echo …` in a pseudo-console: its text must come back from the screen.
QCoro::Task<SystemCheck> consoleCheck(Timings timings);
// `whoami /groups` with the desktop user's token: it must start and run unelevated.
QCoro::Task<SystemCheck> unelevatedRunCheck(Timings timings);
// A PowerShell that starts a child of its own and waits, ended at treeCheckLimit: the child
// must end with it. One that lives on is ended here.
QCoro::Task<SystemCheck> treeCheck(Timings timings);
// A file written, read back and removed in the folder (created when missing).
SystemCheck dataFolderCheck(const QString &folder);
// `freeBytes` where programs are installed (`where`, as shown); none when unknown. Below 1 GB
// fails, below 5 GB warns.
SystemCheck diskCheck(std::optional<qint64> freeBytes, const QString &where);

// The repair of CheckRepair::ResetSources: `winget source reset --force`, which puts every
// source back to winget's defaults. Empty when it succeeded, else what went wrong.
QCoro::Task<QString> resetWingetSources(Timings timings);

} // namespace tolvane
