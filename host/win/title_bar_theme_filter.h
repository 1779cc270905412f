#pragma once

// The Qt side of the title-bar theme, for the Windows build only (the rest of host/win is plain
// Win32).

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <functional>

class QWidget;

namespace tolvane {

// Gives `window`'s title bar the system's theme (systemThemeMode()) now, and again on every
// message that says the theme may have changed; `onChange`, when given, is then called, so that
// the screens can follow too. Ends when the window is destroyed. Call it once per top-level
// window, after the window is constructed (it creates the native window when there is none yet).
void followSystemTitleBarTheme(QWidget *window, std::function<void()> onChange = {});

} // namespace tolvane

#endif
