#pragma once

// The Windows-only parts of tolvane, in plain Win32 (no Qt), so that they are cross-built with
// mingw-w64 and checked under wine on the development machine (tests/host).
//
// How the program's start-up uses them (host/main.cpp, Windows only):
//
//   #ifdef Q_OS_WIN
//   #include "windows_host.h"
//   #include "title_bar_theme_filter.h"  // Qt side, in the tolvane target
//   #endif
//   int main(int argc, char *argv[])
//   {
//   #ifdef Q_OS_WIN
//       tolvane::attachParentConsole();                    // first, before any output
//       const std::vector<std::string> args = tolvane::utf8Arguments();  // not argv
//   #endif
//       QApplication app(argc, argv);
//       ...create the main window...
//   #ifdef Q_OS_WIN
//       tolvane::applyProgramIcon(reinterpret_cast<void *>(window.winId()));  // icon group 101
//       tolvane::followSystemTitleBarTheme(&window);       // title bar now and on every change
//   #endif
//
// The title bar takes the theme that the screens read (systemThemeMode() of app/ui/theme.h).
// Handles and messages are passed as void* (HWND, const MSG *) so that this header does not pull
// <windows.h> and its macros into Qt code.

#include "console.h"
#include "program_icon.h"
#include "title_bar_theme.h"
#include "utf8_arguments.h"
