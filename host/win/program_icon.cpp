#include "program_icon.h"

#include <windows.h>

namespace tolvane {

void *loadProgramIcon(void *module, int size)
{
    HMODULE from = module ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
    return LoadImageW(from, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size,
                      LR_DEFAULTCOLOR);
}

bool applyProgramIcon(void *window)
{
    // Loaded once and kept for the life of the process: the window's icons must outlive it.
    static void *const smallIcon = loadProgramIcon(nullptr, GetSystemMetrics(SM_CXSMICON));
    static void *const bigIcon = loadProgramIcon(nullptr, GetSystemMetrics(SM_CXICON));
    const auto hwnd = static_cast<HWND>(window);
    if (smallIcon != nullptr)
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    if (bigIcon != nullptr)
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    return smallIcon != nullptr && bigIcon != nullptr;
}

} // namespace tolvane
