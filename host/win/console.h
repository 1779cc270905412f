#pragma once

namespace tolvane {

// tolvane is a GUI-subsystem program: Windows gives it no console. Started from a console window
// it attaches to that console (AttachConsole(ATTACH_PARENT_PROCESS)) so that its diagnostic
// output shows there; with no parent console but a debugger attached it creates a console of its
// own. Standard output and error are then reopened on "CONOUT$" — except a stream the parent
// already redirected (to a file or pipe), which keeps its target. Returns whether the process
// now has a console. Call it first, before anything writes to the standard streams.
bool attachParentConsole();

} // namespace tolvane
