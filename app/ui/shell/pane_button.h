#pragma once

#include <QAbstractButton>

namespace tolvane {

// The look every entry of the navigation pane shares: a subtle fill while hovered or pressed,
// the selected fill with the accent mark at its start side while highlighted, and the focus
// ring only while the focus came from the keyboard (a click or the window's start shows none).
class PaneButton : public QAbstractButton
{
    Q_OBJECT

public:
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;

protected:
    // `height` is the entry's height; `inset` keeps its surface off the entry's top and bottom;
    // `markHeight` is the accent mark's.
    PaneButton(int height, int inset, int markHeight, QWidget *parent);

    // `logical` as laid out left to right, turned for the entry's direction.
    QRect mirrored(const QRect &logical) const;
    QRectF surface() const;
    // The fill and the accent mark, under the entry's content.
    void paintSurface(QPainter &painter) const;
    // The keyboard focus ring, over everything else.
    void paintFocusRing(QPainter &painter) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_height;
    int m_inset;
    int m_markHeight;
    bool m_highlighted = false;
    bool m_hovered = false;
};

} // namespace tolvane
