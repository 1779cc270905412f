/*
 * Draws a small tinted, rounded pill holding text and an optional glyph. It works both as a widget
 * (Pill) and through free functions (pillSize, paintPill) that take a PillLook, so code that
 * paints without a widget gets the same size and look. Pill's sizeHint and paintEvent simply
 * forward its own fields to those functions. On dark themes the text and glyph colour goes through
 * onDarkSurface. The source helpers turn a source string into a ready-made look.
 */
#include "ui/pill.h"

#include "ui/rounded_box.h"
#include "ui/theme.h"

#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kSidePadding = 8;
constexpr int kVerticalPadding = 3;
constexpr int kGlyphSize = 11;
constexpr int kGlyphGap = 4;
constexpr double kTextSize = 11.5;

QFont pillFont()
{
    return uiFont(kTextSize, QFont::DemiBold);
}

} // namespace

Pill::Pill(const QString &text, const QColor &color, std::optional<Glyph> glyph, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_glyph(glyph)
{
    setFont(pillFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::set(const QString &text, const QColor &color, std::optional<Glyph> glyph)
{
    // An unchanged look returns early, which skips the geometry update and the repaint.
    if (text == m_text && color == m_color && glyph == m_glyph)
        return;
    m_text = text;
    m_color = color;
    m_glyph = glyph;
    // The size hint depends on the text and the glyph, so layouts must be told to ask for it
    // again.
    updateGeometry();
    update();
}

QSize pillSize(const PillLook &look)
{
    // The metrics are built once from the pill font on first use and reused by every later call.
    static const QFontMetrics metrics(pillFont());
    int width = 2 * kSidePadding + metrics.horizontalAdvance(look.text);
    if (look.glyph)
        width += kGlyphSize + kGlyphGap;
    // For example, a font height of 16 gives 2 × 3 + max(16, 11) + 2 = 24.
    const int height = 2 * kVerticalPadding + qMax(metrics.height(), kGlyphSize) + 2;
    return {width, height};
}

void paintPill(QPainter &painter, const QRect &rect, const PillLook &look,
               Qt::LayoutDirection direction)
{
    painter.save();
    QColor fill = look.color;
    fill.setAlphaF(0.14);
    QColor outline = look.color;
    outline.setAlphaF(0.45);
    // Half of (height − 1), capped at 20, makes the ends fully round: a 24-high pill gets radius
    // 11.5.
    paintRoundedBox(painter, rect, qMin(20.0, (rect.height() - 1) / 2.0), fill, outline);

    // Glyph at the start side, then the text.
    const QColor foreground = isDark() ? onDarkSurface(look.color) : look.color;
    QRect content = rect.adjusted(kSidePadding, kVerticalPadding, -kSidePadding, -kVerticalPadding);
    const bool rtl = direction == Qt::RightToLeft;
    if (look.glyph) {
        const int y = content.center().y() - kGlyphSize / 2 + 1;
        // QRect::right() is the last pixel, not one past it, so the +1 puts the glyph flush with
        // the right edge of the content.
        const int x = rtl ? content.right() - kGlyphSize + 1 : content.left();
        paintGlyph(painter, QRectF(x, y, kGlyphSize, kGlyphSize), *look.glyph, foreground);
        if (rtl)
            content.setRight(content.right() - kGlyphSize - kGlyphGap);
        else
            content.setLeft(content.left() + kGlyphSize + kGlyphGap);
    }
    painter.setPen(foreground);
    painter.setFont(pillFont());
    const int textDirection = rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    painter.drawText(content, Qt::AlignCenter | textDirection, look.text);
    painter.restore();
}

QSize Pill::sizeHint() const
{
    return pillSize({m_text, m_color, m_glyph});
}

QColor onDarkSurface(const QColor &color)
{
    // Fluent's text colours for dark surfaces; each reaches 4.5:1 on its tint over the card.
    static const QHash<QRgb, QRgb> lighter = {
        {0xFF107C10, 0xFF6CCB5F}, {0xFFC42B1C, 0xFFFF99A4}, {0xFF0078D4, 0xFF60CDFF},
        {0xFF8764B8, 0xFFC8A8F0}, {0xFF8A8A8A, 0xFFC5C5C5}, {0xFF6B69D6, 0xFFABA9FF},
    };
    // Lookup uses the full RGBA value, so a colour with a different alpha is returned unchanged,
    // as is any colour not in the table.
    const auto found = lighter.constFind(color.rgba());
    return found == lighter.cend() ? color : QColor::fromRgba(*found);
}

QColor Pill::foreground() const
{
    return isDark() ? onDarkSurface(m_color) : m_color;
}

void Pill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPill(painter, rect(), {m_text, m_color, m_glyph}, layoutDirection());
}

Pill *sourcePill(const QString &source, QWidget *parent)
{
    // The pill starts empty and takes its look from setSourceLook, so the text, colour and glyph
    // are chosen in one place.
    auto *pill = new Pill(QString(), QColor(), std::nullopt, parent);
    setSourceLook(*pill, source);
    return pill;
}

PillLook sourceLook(const QString &source)
{
    // Only the exact string "msstore" gets this look; every other source, including an empty one,
    // falls through to the default.
    if (source == u"msstore")
        return {u"Microsoft Store"_s, QColor(0x8764B8), Glyph(0xE7BF)};
    return {u"winget"_s, QColor(0x0078D4), Glyph(0xE7B8)};
}

void setSourceLook(Pill &pill, const QString &source)
{
    const PillLook look = sourceLook(source);
    pill.set(look.text, look.color, look.glyph);
}

} // namespace tolvane
