#pragma once

#include <chrono>

namespace tolvane {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// Every time limit the system applies to outside programs: no run goes without one. The
// defaults are the product's; tests hand in short ones so that nothing waits for real minutes.
struct Timings
{
    // A streamed install, uninstall or uninstall command line is killed after this.
    std::chrono::milliseconds streamedRunLimit = 1200s;
    // After a child has ended (or was killed), how long we still wait for it to be reaped
    // and its last output delivered.
    std::chrono::milliseconds drain = 800ms;
    // Finding winget: the alias's `--version`. A winget that does not answer in time counts
    // as not found, so that start-up always ends.
    std::chrono::milliseconds locateProbeLimit = 30s;
    // `whoami /groups`, the elevation probe.
    std::chrono::milliseconds elevationProbeLimit = 30s;
    // `winget list --id … -e`: whether one package is installed, and the name winget shows.
    std::chrono::milliseconds installedCheckLimit = 120s;
    // The two runs of an installed-package scan, `winget export` and `winget list`.
    std::chrono::milliseconds installedScanLimit = 120s;
    // One source's `winget search`.
    std::chrono::milliseconds searchLimit = 60s;
    // A PowerShell script: the uninstall-registry reader, the program inventory.
    std::chrono::milliseconds scriptLimit = 60s;
    // Removal checks: the pause between two checks, and how long each strategy waits.
    std::chrono::milliseconds gonePollInterval = 5s;
    std::chrono::milliseconds goneWaitCustom = 60s;   // the user's own command, AnyDesk
    std::chrono::milliseconds goneWaitRegistry = 90s; // the registry's commands, NSIS
    std::chrono::milliseconds goneWaitWinget = 20s;
    // The system check's short runs: `winget source list` and `source reset --force`, the
    // pseudo-console's and the desktop user's runs.
    std::chrono::milliseconds systemCheckLimit = 30s;
    // The system check's process tree, a child that started one of its own: its run is ended
    // at this limit, and the whole tree must end with it.
    std::chrono::milliseconds treeCheckLimit = 5s;
    // An install that ended "another installation is in progress" (1618: the Windows Installer
    // service still holds its mutex, as after a run that was killed) is tried once more after
    // this.
    std::chrono::milliseconds installInProgressWait = 60s;
    // One program's whole uninstall chain: each strategy's run and wait is held to what is left
    // of it, and the chain stops when it is used up. Half an hour lets one strategy take its
    // full streamed-run limit (a large suite's own uninstaller) and leaves ten minutes for the
    // checks and the strategies after it; without it five strategies could take two hours.
    std::chrono::milliseconds uninstallChainLimit = 1800s;
};

} // namespace tolvane
