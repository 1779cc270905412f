#pragma once

#include <optional>

namespace tolvane {

// "AppsUseLightTheme" under HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize:
// true for any value but 0. No value when it is missing or not a 32-bit number (REG_DWORD).
std::optional<bool> readAppsUseLightTheme();

// The user's app theme: light when the value cannot be read, as Windows itself shows it then.
bool appsUseLightTheme();

// Sets the window's desktop-window-manager attribute 20 (DWMWA_USE_IMMERSIVE_DARK_MODE): a dark
// title bar when `dark`. `window` is an HWND. Returns whether the window manager took it (older
// Windows 10 builds know no attribute 20).
bool applyTitleBarTheme(void *window, bool dark);

// The title bar from the user's app theme; when "AppsUseLightTheme" cannot be read the title bar
// keeps the look Windows gives it.
void applyTitleBarThemeFromSystem(void *window);

// Whether a window message (a const MSG *, as Qt's native event filters get it) says that the
// app theme may have changed: the window manager's colourisation changed
// (WM_DWMCOLORIZATIONCOLORCHANGED) or the setting "ImmersiveColorSet" changed (WM_SETTINGCHANGE,
// broadcast when the user switches between light and dark).
bool isThemeChangeMessage(const void *message);

} // namespace tolvane
