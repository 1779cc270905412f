#include "title_bar_theme.h"

#include <windows.h>

#include <dwmapi.h>

#include <cwchar>

namespace tolvane {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

} // namespace

std::optional<bool> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

bool appsUseLightTheme()
{
    return readAppsUseLightTheme().value_or(true);
}

bool applyTitleBarTheme(void *window, bool dark)
{
    const BOOL value = dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(static_cast<HWND>(window), kImmersiveDarkModeAttribute,
                                           &value, sizeof(value)));
}

void applyTitleBarThemeFromSystem(void *window)
{
    if (const std::optional<bool> light = readAppsUseLightTheme())
        applyTitleBarTheme(window, !*light);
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
