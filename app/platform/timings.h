#pragma once

#include <chrono>

namespace tolvane {

using namespace std::chrono_literals;

// Every time limit the system applies to outside programs. The defaults are the product's;
// tests hand in short ones so that nothing waits for real minutes.
struct Timings
{
    // A streamed install, uninstall or uninstall command line is killed after this.
    std::chrono::milliseconds streamedRunLimit = 1200s;
    // After a child has ended (or was killed), how long we still wait for it to be reaped
    // and its last output delivered.
    std::chrono::milliseconds drain = 800ms;
    // Finding winget: `cmd /c where winget`, and each candidate's `--version`. A candidate
    // that does not answer in time is passed over, so that start-up always ends.
    std::chrono::milliseconds locateProbeLimit = 30s;
    // `winget list --id … -e` answering whether one package is installed.
    std::chrono::milliseconds installedCheckLimit = 120s;
    // Removal checks: the pause between two checks, and how long each strategy waits.
    std::chrono::milliseconds gonePollInterval = 5s;
    std::chrono::milliseconds goneWaitCustom = 60s;   // the user's own command, AnyDesk
    std::chrono::milliseconds goneWaitRegistry = 90s; // the registry's commands, NSIS
    std::chrono::milliseconds goneWaitWinget = 20s;
};

} // namespace tolvane
