#pragma once

namespace tolvane {

// The resource id of tolvane's icon group (tolvane.rc).
inline constexpr int kProgramIconId = 101;

// The image of icon group 101 nearest to `size` × `size` pixels from `module` (an HMODULE; the
// executable when null), scaled to that size; null when the module has no such group. The caller
// owns the returned HICON (DestroyIcon).
void *loadProgramIcon(void *module, int size);

// Gives `window` (an HWND) icon group 101 of the executable as its title-bar and task-bar icons
// (WM_SETICON, small and big at the system's sizes). Qt's window class carries no icon of ours,
// so the main window needs this once; do not also set a Qt window icon on Windows, which would
// replace it. Returns whether both icons were found.
bool applyProgramIcon(void *window);

} // namespace tolvane
