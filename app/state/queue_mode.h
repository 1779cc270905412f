#pragma once

namespace tolvane {

// What a queue run does with each of its programs.
enum class QueueMode { install, uninstall };

} // namespace tolvane
