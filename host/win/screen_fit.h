#pragma once

// The Qt side of the main window's placement, for the Windows build only.

#include <QtGlobal>

#ifdef Q_OS_WIN

class QWidget;

namespace tolvane {

// Windows keeps a window no larger than its screen plus the window's frame, and leaves one that
// does not fit partly off the screen (on a 1024×768 screen a 1200×800 window became 1028×753,
// its right edge and its bottom bar cut off). When `window`, frame included, does not fit into
// the work area of its screen, it is shrunk to fit and moved inside; otherwise it is left as it
// is. Call it after the window's size and position are set and its native window exists, before
// it is shown.
void fitIntoWorkArea(QWidget &window);

} // namespace tolvane

#endif
