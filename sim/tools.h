#pragma once

#include "machine.h"

#include <QStringList>

#include <optional>

namespace winsim {

// One entry per program the simulator plays. Each gets the machine and the arguments (without
// the program name) and returns the Windows exit code.
qint64 runWinget(Machine &machine, const QStringList &args);
qint64 runPowerShell(Machine &machine, const QStringList &args);
qint64 runWhoami(Machine &machine, const QStringList &args);
qint64 runCmd(Machine &machine, const QStringList &args);
qint64 runExplorer(Machine &machine, const QStringList &args);
qint64 runMsiexec(Machine &machine, const QStringList &args);
// Started under any other name: an uninstaller of an installed package (found by the path it
// was started from), or unknown.
qint64 runInstalledProgram(Machine &machine, const QString &hostProgram, const QStringList &args);
// The scripts powershell recognises by their content: each answers (and returns the exit
// code) when the script is its own, else nothing.
std::optional<qint64> answerArpScript(Machine &machine, const QString &script);
std::optional<qint64> answerInventoryScript(Machine &machine, const QString &script);
std::optional<qint64> answerTreeScript(Machine &machine, const QString &script);

// `winsim` itself: behaviours for testing the process layer.
qint64 runTestBehaviour(const QStringList &args);

} // namespace winsim
