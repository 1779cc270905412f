#include "title_bar_theme.h"

#include <windows.h>

#include <dwmapi.h>

#include <cwchar>

namespace tolvane {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

} // namespace

bool applyTitleBarTheme(void *window, bool dark)
{
    const BOOL value = dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(static_cast<HWND>(window), kImmersiveDarkModeAttribute,
                                           &value, sizeof(value)));
}

bool isThemeChangeMessage(const void *message)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // WM_SETTINGCHANGE's lParam names the changed setting, or is 0.
    if (msg->message != WM_SETTINGCHANGE || msg->lParam == 0)
        return false;
    return std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorSet") == 0;
}

} // namespace tolvane
