/*
 * Draws one pane entry on top of PaneButton's surface: the glyph at the start side, then either a
 * painted badge pill or a ProgressRing child at the end side, and the elided label in the space
 * left between them. Every rectangle is laid out left to right and passed through mirrored(), so
 * the same arithmetic serves both layout directions. The ring is a child widget placed on each
 * resize, while the badge is painted. isBusy() reads the ring's visibility, and a busy entry hides
 * its badge without forgetting it.
 */
#include "ui/shell/nav_entry.h"

#include "ui/progress_ring.h"
#include "ui/theme.h"

#include <QPainter>

namespace tolvane {

namespace {

constexpr int kHeight = 36;
constexpr int kSide = 12;
constexpr int kIconSize = 16;
constexpr int kRingSize = 12;

} // namespace

// The base gets a height of 36, a surface inset of 2 and an accent mark 16 pixels tall. The ring
// starts hidden, so a new entry is not busy.
NavEntry::NavEntry(Glyph glyph, const QString &label, QWidget *parent)
    : PaneButton(kHeight, 2, 16, parent)
    , m_glyph(glyph)
    , m_ring(new ProgressRing(kRingSize, this))
{
    setText(label);
    m_ring->hide();
}

void NavEntry::setBadge(const std::optional<QString> &text, const QColor &fill)
{
    // Only a change of text or colour repaints, so setting the same badge on every refresh costs
    // nothing. An empty optional and a set one differ, as do an invalid colour and a valid one.
    if (text != m_badge || fill != m_badgeFill) {
        m_badge = text;
        m_badgeFill = fill;
        update();
    }
}

void NavEntry::setBusy(bool busy)
{
    // Asked at every refresh of the shell: the entry repaints only when it changes.
    if (busy == isBusy())
        return;
    m_ring->setVisible(busy);
    update();
}

bool NavEntry::isBusy() const
{
    // isHidden rather than isVisible, so the answer holds even while the entry itself is not yet
    // shown.
    return !m_ring->isHidden();
}

void NavEntry::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // placeRing runs only here, so the ring gets its place from the first resize onward.
    placeRing();
}

void NavEntry::placeRing()
{
    // At the end side, where the badge would be.
    const QRect logical(width() - kSide - kRingSize, (height() - kRingSize) / 2, kRingSize,
                        kRingSize);
    // For an entry 200 wide and 36 high, the ring sits at x 176, y 12, 12 by 12. In a
    // right-to-left layout, mirrored moves it to x 12.
    m_ring->setGeometry(mirrored(logical));
}

void NavEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = theme();
    paintSurface(painter);

    // end is the label's right limit in logical coordinates. The badge or the ring each take their
    // width plus a 6-pixel gap from it.
    int end = width() - kSide;
    // The icon is at x 16 (the 12-pixel side margin plus 4) and is centred vertically.
    const QRect icon = mirrored(QRect(kSide + 4, (height() - kIconSize) / 2, kIconSize, kIconSize));
    paintGlyph(painter, icon, m_glyph, colors.text);

    // A busy entry shows its ring instead of the badge. The badge is kept and comes back when the
    // ring hides.
    if (m_badge && !isBusy()) {
        const QFont badgeFont = uiFont(kCaptionSize, QFont::DemiBold);
        const QFontMetrics metrics(badgeFont);
        // The pill is at least 20 wide, and otherwise the text's width plus 6 on each side: a text
        // 30 pixels wide gives 42.
        const int badgeWidth = qMax(20, metrics.horizontalAdvance(*m_badge) + 12);
        const QRect logical(end - badgeWidth, (height() - 18) / 2, badgeWidth, 18);
        const QRect badge = mirrored(logical);
        // An invalid colour means none was given. The fill is then neutral, and the text takes the
        // theme's text colour instead of white.
        const bool coloured = m_badgeFill.isValid();
        painter.setPen(Qt::NoPen);
        painter.setBrush(coloured ? m_badgeFill : colors.subtleSelected);
        painter.drawRoundedRect(badge, 9, 9);
        painter.setPen(coloured ? QColor(Qt::white) : colors.text);
        painter.setFont(badgeFont);
        // Badge text is forced left to right, so digits keep their order in a right-to-left
        // layout.
        painter.drawText(badge, Qt::AlignCenter | Qt::TextForceLeftToRight, *m_badge);
        end -= badgeWidth + 6;
    } else if (isBusy()) {
        end -= kRingSize + 6;
    }

    // The label starts at 44: side 12, plus 4, icon 16, gap 12.
    const int textStart = kSide + 4 + kIconSize + 12;
    // The width is clamped at zero so a narrow entry gets an empty rectangle. With width 200 and a
    // 42-wide badge: end = 188 − 48 = 140, so the label is 96 wide.
    const QRect label = mirrored(QRect(textStart, 0, qMax(0, end - textStart), height()));
    painter.setPen(isEnabled() ? colors.text : colors.disabledText);
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
    // The label is aligned absolutely to the start side of the layout direction and forced to that
    // direction, so it always begins beside the icon.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.drawText(label,
                     Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)
                         | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                     shown);
    // The focus ring is drawn last, so it lies over the badge and the label.
    paintFocusRing(painter);
}

} // namespace tolvane
