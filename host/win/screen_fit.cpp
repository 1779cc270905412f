/*
 * Shrinks and moves a top-level widget so that it fits, frame included, in its screen's work area;
 * the frame margins come from the native window, so nothing happens before that exists.
 */
#include "screen_fit.h"

#ifdef Q_OS_WIN

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tolvane {

void fitIntoWorkArea(QWidget &window)
{
    const QScreen *screen = window.screen();
    const QWindow *native = window.windowHandle();
    if (screen == nullptr || native == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = native->frameMargins();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A top-level widget's position is its frame's.
    QRect outer(window.pos(), window.size() + frameExtra);
    if (area.contains(outer))
        return;
    // The client is capped at the work area minus the frame: on a 1024-wide work area with 8-pixel
    // side frames, a 1200-wide client becomes 1008, and the outer width becomes 1024.
    const QSize client = window.size().boundedTo(area.size() - frameExtra);
    outer.setSize(client + frameExtra);
    // right() is inclusive, so right() + 1 − width is the highest left edge; outer is never wider
    // than the area here, so the clamp's range is never empty.
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    window.resize(client);
    window.move(outer.topLeft());
}

} // namespace tolvane

#endif
