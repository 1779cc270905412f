/*
 * Draws a category entry of the navigation pane and lets a program be dropped onto it to change
 * that program's category. setCategory stores id, glyph and count, and repaints only when one of
 * them or the name changed. paintEvent lays out icon, name and count, mirrored for right-to-left.
 * The drag handlers share accepts(), which finds the dragged program through AppState, and
 * m_dropHover, which enter, leave and drop set or clear to draw the accent outline.
 */
#include "ui/shell/category_tile.h"

#include "state/app_state.h"
#include "ui/app_drag.h"
#include "ui/category_icons.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kHeight = 34;
constexpr int kSide = 12;
constexpr int kIconSize = 15;

} // namespace

CategoryTile::CategoryTile(AppState &state, QWidget *parent)
    : PaneButton(kHeight, 1, 14, parent)
    , m_state(state)
{
    // Without this Qt sends none of the drag events below to the tile.
    setAcceptDrops(true);
}

void CategoryTile::setCategory(const Category &category, int count)
{
    // Called on every announcement, which a streamed install makes per output line: a tile
    // whose look is the same is not repainted.
    const Glyph glyph = catIcon(category.icon);
    if (category.id == m_id && glyph == m_glyph && count == m_count && category.name == text())
        return;
    setObjectName(u"categoryTile_"_s + category.id);
    m_id = category.id;
    m_glyph = glyph;
    m_count = count;
    setText(category.name);
    update();
}

bool CategoryTile::accepts(const QMimeData *data) const
{
    // A drag that is not a program known to AppState gives null and is refused. So is a program
    // already in this category, since dropping it would change nothing.
    const AppEntry *entry = draggedAppEntry(data, m_state);
    return entry && entry->category != m_id;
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
    // Accepting on enter is what lets Qt go on to send move and drop events here.
    if (accepts(event->mimeData())) {
        event->acceptProposedAction();
        setDropHover(true);
    } else {
        event->ignore();
    }
}

void CategoryTile::dragMoveEvent(QDragMoveEvent *event)
{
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
    // The outline is cleared whether or not the drop is taken. The program is looked up again
    // rather than relying on the check made on enter.
    setDropHover(false);
    if (AppEntry *entry = draggedAppEntry(event->mimeData(), m_state);
        entry && entry->category != m_id) {
        event->acceptProposedAction();
        m_state.setAppCategory(entry, m_id);
    } else {
        event->ignore();
    }
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = theme();
    paintSurface(painter);
    if (m_dropHover) {
        QColor tint = colors.accent;
        tint.setAlphaF(0.10);
        painter.setPen(QPen(colors.accent, 1.5));
        painter.setBrush(tint);
        painter.drawRoundedRect(surface().adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

    // The icon starts 16 px from the start side (side padding 12 plus 4) and is centred
    // vertically; mirrored flips it for right-to-left.
    const QRect icon = mirrored(QRect(kSide + 4, (height() - kIconSize) / 2, kIconSize, kIconSize));
    paintGlyph(painter, icon, m_glyph, colors.text);

    // The count's width decides how much room is left for the name.
    const QString count = QString::number(m_count);
    const int countWidth = fontMetrics().horizontalAdvance(count);
    const int end = width() - kSide;
    painter.setFont(font());
    painter.setPen(colors.secondaryText);
    painter.drawText(mirrored(QRect(end - countWidth, 0, countWidth, height())),
                     Qt::AlignCenter | Qt::TextForceLeftToRight, count);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int textStart = kSide + 4 + kIconSize + 10;
    // For example, a 200 px tile gives end = 188, and with textStart = 12 + 4 + 15 + 10 = 41 and a
    // 14 px count the name gets 188 − 14 − 8 − 41 = 125 px. qMax keeps it at 0 on very narrow
    // tiles.
    const QRect label
        = mirrored(QRect(textStart, 0, qMax(0, end - countWidth - 8 - textStart), height()));
    // A Latin name ("C++") keeps its own order, at the pane's start side.
    const bool rtlText = dirOf(text()) == Qt::RightToLeft;
    painter.setPen(colors.text);
    // AlignAbsolute keeps Left and Right as given, so the page's direction places the name while
    // the name's own direction orders its letters.
    painter.drawText(label,
                     Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)
                         | (rtlText ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                     fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
    paintFocusRing(painter);
}

} // namespace tolvane
