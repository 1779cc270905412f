/*
 * Gives every pane entry its shared behaviour: a fixed height, a pointer cursor, Tab-only focus
 * and hover tracking. It also supplies the painting helpers a subclass calls from its own
 * paintEvent, paintSurface first and paintFocusRing last. Hover is tracked by the enter and leave
 * events and highlight is set from outside; each change repaints.
 */
#include "ui/shell/pane_button.h"

#include "ui/theme.h"

#include <QPainter>
#include <QStyle>

namespace tolvane {

PaneButton::PaneButton(int height, int inset, int markHeight, QWidget *parent)
    : QAbstractButton(parent)
    , m_height(height)
    , m_inset(inset)
    , m_markHeight(markHeight)
{
    setFont(uiFont(kBodySize));
    setCursor(Qt::PointingHandCursor);
    // Focus comes only by Tab, so a click does not take focus and leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint the widget when the mouse enters or leaves it.
    setAttribute(Qt::WA_Hover);
}

void PaneButton::setHighlighted(bool highlighted)
{
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

QSize PaneButton::sizeHint() const
{
    // Only the height comes from the subclass; 200 is just a preferred width.
    return {200, m_height};
}

QRect PaneButton::mirrored(const QRect &logical) const
{
    // visualRect flips the rectangle horizontally within rect() in a right-to-left layout and
    // returns it unchanged otherwise.
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

QRectF PaneButton::surface() const
{
    // 4 pixels off each side, and m_inset off the top and bottom.
    return QRectF(rect()).adjusted(4, m_inset, -4, -m_inset);
}

void PaneButton::paintSurface(QPainter &painter) const
{
    const ThemeColors &colors = theme();
    if (m_highlighted || m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        // The highlight fill wins over hover and press.
        painter.setBrush(m_highlighted ? colors.subtleSelected : colors.subtleHover);
        painter.drawRoundedRect(surface(), 4, 4);
    }
    if (m_highlighted) {
        // A 3-pixel bar, 4 pixels in from the start side and centred vertically. For height 36 and
        // markHeight 16 it spans y 10 to 26.
        const QRect mark(4, height() / 2 - m_markHeight / 2, 3, m_markHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accent);
        painter.drawRoundedRect(mirrored(mark), 1.5, 1.5);
    }
}

void PaneButton::paintFocusRing(QPainter &painter) const
{
    // Qt marks the window while its focus moves by Tab, Backtab or a shortcut.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.setPen(QPen(theme().text, 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1-pixel pen falls inside the surface rather than straddling its
    // edge.
    painter.drawRoundedRect(surface().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void PaneButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PaneButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace tolvane
