/*
 * A navigation-pane button that paints everything itself: a rounded fill for hover, press or
 * highlight, the accent mark, a focus frame, the glyph, the end-side badge and the elided label.
 * Every rectangle is worked out in left-to-right coordinates and passed through mirrored(), so one
 * set of numbers serves both layout directions. The busy ring is a child widget that placeRing()
 * positions on each resize; while it shows, the badge is not painted and the label gives up the
 * ring's width instead. The setters repaint only when a value actually changes.
 */
#include "ui/nav_entry.h"

#include "ui/progress_ring.h"
#include "ui/theme.h"

#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kHeight = 36;
constexpr int kSide = 12;
constexpr int kIconSize = 16;
constexpr int kRingSize = 12;

// Flips a left-to-right rectangle to the other side of the widget when its layout direction is
// right to left; for example, x 176 and width 12 in a 200-wide entry becomes x 12.
QRect mirrored(const QWidget *widget, const QRect &logical)
{
    return QStyle::visualRect(widget->layoutDirection(), widget->rect(), logical);
}

} // namespace

NavEntry::NavEntry(Glyph glyph, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_ring(new ProgressRing(kRingSize, this))
{
    setText(label);
    setFont(uiFont(kBodySize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_ring->hide();
}

void NavEntry::setHighlighted(bool highlighted)
{
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

void NavEntry::setBadge(const std::optional<QString> &text, const QColor &fill)
{
    // Comparing the optionals tells "no badge" apart from a badge with empty text, so switching
    // between the two still repaints.
    if (text != m_badge || fill != m_badgeFill) {
        m_badge = text;
        m_badgeFill = fill;
        update();
    }
}

void NavEntry::setBusy(bool busy)
{
    m_ring->setVisible(busy);
    update();
}

bool NavEntry::isBusy() const
{
    // isHidden() follows only setVisible(), so the answer stays correct even while the entry
    // itself is not on screen, when isVisible() would be false.
    return !m_ring->isHidden();
}

QSize NavEntry::sizeHint() const
{
    return {200, kHeight};
}

void NavEntry::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeRing();
}

void NavEntry::placeRing()
{
    // At the end side, where the badge would be.
    const QRect logical(width() - kSide - kRingSize, (height() - kRingSize) / 2, kRingSize,
                        kRingSize);
    m_ring->setGeometry(mirrored(this, logical));
}

void NavEntry::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = theme();
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
    if (m_highlighted || m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_highlighted ? colors.subtleSelected : colors.subtleHover);
        painter.drawRoundedRect(box, 4, 4);
    }
    if (m_highlighted) {
        const QRect mark = mirrored(this, QRect(4, height() / 2 - 8, 3, 16));
        painter.setBrush(colors.accent);
        painter.drawRoundedRect(mark, 1.5, 1.5);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.text, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel pen on pixel centres, so the frame stays crisp and
        // inside the fill.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

    int end = width() - kSide;
    const QRect icon
        = mirrored(this, QRect(kSide + 4, (height() - kIconSize) / 2, kIconSize, kIconSize));
    paintGlyph(painter, icon, m_glyph, colors.text);

    if (m_badge && !isBusy()) {
        const QFont badgeFont = uiFont(kCaptionSize, QFont::DemiBold);
        const QFontMetrics metrics(badgeFont);
        // The width is at least 20: a one-digit badge whose text measures 7 gets max(20, 19) = 20,
        // which makes it a circle at height 18.
        const int badgeWidth = qMax(20, metrics.horizontalAdvance(*m_badge) + 12);
        const QRect logical(end - badgeWidth, (height() - 18) / 2, badgeWidth, 18);
        const QRect badge = mirrored(this, logical);
        const bool coloured = m_badgeFill.isValid();
        painter.setPen(Qt::NoPen);
        painter.setBrush(coloured ? m_badgeFill : colors.subtleSelected);
        painter.drawRoundedRect(badge, 9, 9);
        painter.setPen(coloured ? QColor(Qt::white) : colors.text);
        painter.setFont(badgeFont);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextForceLeftToRight, *m_badge);
        // Pulls the label's end back past the badge and a 6-pixel gap; with a 200-wide entry and a
        // 20-wide badge, end goes from 188 to 162.
        end -= badgeWidth + 6;
    } else if (isBusy()) {
        end -= kRingSize + 6;
    }

    // The label starts after the side margin, the icon inset and the icon: 12 + 4 + 16 + 12 = 44,
    // so the example above leaves 118 pixels for the text.
    const int textStart = kSide + 4 + kIconSize + 12;
    const QRect label = mirrored(this, QRect(textStart, 0, qMax(0, end - textStart), height()));
    painter.setPen(isEnabled() ? colors.text : colors.disabledText);
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, label.width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The rectangle is already mirrored, so AlignAbsolute keeps Qt from flipping Left/Right a
    // second time in a right-to-left layout.
    painter.drawText(label,
                     Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)
                         | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                     shown);
}

} // namespace tolvane
