#pragma once

namespace tolvane {

// Sets the window's desktop-window-manager attribute 20 (DWMWA_USE_IMMERSIVE_DARK_MODE): a dark
// title bar when `dark`. `window` is an HWND. Returns whether the window manager took it (older
// Windows 10 builds know no attribute 20).
bool applyTitleBarTheme(void *window, bool dark);

// Whether a window message (a const MSG *, as Qt's native event filters get it) says that the
// app theme may have changed: the window manager's colourisation changed
// (WM_DWMCOLORIZATIONCOLORCHANGED) or the setting "ImmersiveColorSet" changed (WM_SETTINGCHANGE,
// broadcast when the user switches between light and dark).
bool isThemeChangeMessage(const void *message);

} // namespace tolvane
