#pragma once

#include <QWidget>

namespace tolvane {

// setVisible() for widgets that show or hide themselves from AppState, possibly before they
// are put into a window: setVisible(true) on a widget without parent would open it as a window
// of its own, so such a widget only forgets an earlier hide and appears with its parent.
inline void setShown(QWidget *widget, bool shown)
{
    if (shown && !widget->parentWidget()) {
        widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
        widget->setAttribute(Qt::WA_WState_Hidden, true);
        return;
    }
    widget->setVisible(shown);
}

} // namespace tolvane
