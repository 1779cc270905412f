/*
 * A category button that also accepts program drops. setCategory copies the category's id, glyph,
 * count and name, and paintEvent draws everything by hand. The layers are a hover or selection
 * fill, an accent bar, a drop outline, a focus frame, then icon, count and elided name. Each
 * rectangle is laid out left to right and mirrored for right-to-left layouts. Drops are accepted
 * only for a program whose category differs from this tile's; a drop moves it through
 * AppState.setAppCategory.
 */
#include "ui/category_tile.h"

#include "state/app_state.h"
#include "ui/app_drag.h"
#include "ui/category_icons.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kHeight = 34;
constexpr int kSide = 12;
constexpr int kIconSize = 15;

QRect mirrored(const QWidget *widget, const QRect &logical)
{
    // Flips a left-to-right rectangle for a right-to-left layout. In a 200-pixel tile, QRect(16,
    // y, 15, 15) becomes x = 199 − 30 = 169.
    return QStyle::visualRect(widget->layoutDirection(), widget->rect(), logical);
}

} // namespace

CategoryTile::CategoryTile(AppState &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
{
    setFont(uiFont(kBodySize));
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so clicking the tile does not take focus or draw the focus frame.
    setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
}

void CategoryTile::setCategory(const Category &category, int count)
{
    setObjectName(u"categoryTile_"_s + category.id);
    m_id = category.id;
    m_glyph = catIcon(category.icon);
    m_count = count;
    setText(category.name);
    update();
}

void CategoryTile::setHighlighted(bool highlighted)
{
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

bool CategoryTile::accepts(const QMimeData *data) const
{
    const AppEntry *entry = draggedAppEntry(data, m_state);
    // A program dropped on its own category is refused, so the tile does not light up for it.
    return entry && entry->category != m_id;
}

QSize CategoryTile::sizeHint() const
{
    return {200, kHeight};
}

void CategoryTile::setDropHover(bool hover)
{
    if (hover != m_dropHover) {
        m_dropHover = hover;
        update();
    }
}

void CategoryTile::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event->mimeData())) {
        event->acceptProposedAction();
        setDropHover(true);
    } else {
        event->ignore();
    }
}

void CategoryTile::dragMoveEvent(QDragMoveEvent *event)
{
    // Re-checked on every move, since the program may leave the list or change category during the
    // drag.
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTile::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropHover(false);
}

void CategoryTile::dropEvent(QDropEvent *event)
{
    // Clears the outline first, so it disappears whether or not the drop is taken.
    setDropHover(false);
    // The entry is resolved again from the data rather than trusted from the enter event.
    if (AppEntry *entry = draggedAppEntry(event->mimeData(), m_state);
        entry && entry->category != m_id) {
        event->acceptProposedAction();
        m_state.setAppCategory(entry, m_id);
    } else {
        event->ignore();
    }
}

void CategoryTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CategoryTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = theme();
    // The box is inset 4 pixels at the sides and 1 at the top and bottom. All the fills and frames
    // below are drawn inside it.
    const QRectF box = QRectF(rect()).adjusted(4, 1, -4, -1);
    if (m_highlighted || m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_highlighted ? colors.subtleSelected : colors.subtleHover);
        painter.drawRoundedRect(box, 4, 4);
    }
    if (m_highlighted) {
        painter.setBrush(colors.accent);
        // A 3×14 bar centred vertically at the start edge; mirrored puts it at the right edge in
        // right-to-left layouts.
        painter.drawRoundedRect(mirrored(this, QRect(4, height() / 2 - 7, 3, 14)), 1.5, 1.5);
    }
    if (m_dropHover) {
        QColor tint = colors.accent;
        tint.setAlphaF(0.10);
        painter.setPen(QPen(colors.accent, 1.5));
        painter.setBrush(tint);
        // The inset of 0.75, half the 1.5 pen width, keeps the whole stroke inside the box. The
        // focus frame below uses 0.5 for its 1-pixel pen.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.text, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

    const QRect icon
        = mirrored(this, QRect(kSide + 4, (height() - kIconSize) / 2, kIconSize, kIconSize));
    paintGlyph(painter, icon, m_glyph, colors.text);

    const QString count = QString::number(m_count);
    const int countWidth = fontMetrics().horizontalAdvance(count);
    // The count ends 12 pixels before the end edge. TextForceLeftToRight keeps its digits in order
    // in either direction.
    const int end = width() - kSide;
    painter.setFont(font());
    painter.setPen(colors.secondaryText);
    painter.drawText(mirrored(this, QRect(end - countWidth, 0, countWidth, height())),
                     Qt::AlignCenter | Qt::TextForceLeftToRight, count);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The name starts after the margin, gap, icon and gap: 12 + 4 + 15 + 10 = 41. In a 200-pixel
    // tile with a 14-pixel count it is 200 − 12 − 14 − 8 − 41 = 125 wide.
    const int textStart = kSide + 4 + kIconSize + 10;
    const QRect label
        = mirrored(this, QRect(textStart, 0, qMax(0, end - countWidth - 8 - textStart), height()));
    // A Latin name ("C++") keeps its own order, at the pane's start side.
    const bool rtlText = dirOf(text()) == Qt::RightToLeft;
    painter.setPen(colors.text);
    // AlignAbsolute stops Qt from swapping Left and Right again for the layout direction, because
    // the start side is already chosen here from rtl.
    painter.drawText(label,
                     Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)
                         | (rtlText ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                     fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

} // namespace tolvane
