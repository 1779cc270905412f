#pragma once

namespace tolvane {

// The status of one program in the current or last queue run. The ordinals are fixed.
enum class InstallStatus {
    none = 0,   // not part of a queue run
    waiting,    // queued, not started yet
    installing, // being installed or uninstalled now (both queue modes)
    done,       // finished successfully
    failed,     // finished without success
    skipped,    // not run because the user stopped the queue
    unchecked,  // installed as winget reported, but the closing check could not answer
};

} // namespace tolvane
