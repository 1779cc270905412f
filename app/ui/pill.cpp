#include "ui/pill.h"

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
    if (text == m_text && color == m_color && glyph == m_glyph)
        return;
    m_text = text;
    m_color = color;
    m_glyph = glyph;
    updateGeometry();
    update();
}

QSize Pill::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 2 * kSidePadding + metrics.horizontalAdvance(m_text);
    if (m_glyph)
        width += kGlyphSize + kGlyphGap;
    const int height = 2 * kVerticalPadding + qMax(metrics.height(), kGlyphSize) + 2;
    return {width, height};
}

QColor onDarkSurface(const QColor &color)
{
    // Fluent's text colours for dark surfaces; each reaches 4.5:1 on its tint over the card.
    static const QHash<QRgb, QRgb> lighter = {
        {0xFF107C10, 0xFF6CCB5F}, {0xFFC42B1C, 0xFFFF99A4}, {0xFF0078D4, 0xFF60CDFF},
        {0xFF8764B8, 0xFFC8A8F0}, {0xFF8A8A8A, 0xFFC5C5C5}, {0xFF6B69D6, 0xFFABA9FF},
    };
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
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_color;
    fill.setAlphaF(0.14);
    QColor outline = m_color;
    outline.setAlphaF(0.45);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    const qreal radius = qMin(20.0, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);

    // Laid out in the interface's direction: glyph at the start side, then the text.
    QRect content
        = rect().adjusted(kSidePadding, kVerticalPadding, -kSidePadding, -kVerticalPadding);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_glyph) {
        const int y = content.center().y() - kGlyphSize / 2 + 1;
        const int x = rtl ? content.right() - kGlyphSize + 1 : content.left();
        paintGlyph(painter, QRectF(x, y, kGlyphSize, kGlyphSize), *m_glyph, foreground());
        if (rtl)
            content.setRight(content.right() - kGlyphSize - kGlyphGap);
        else
            content.setLeft(content.left() + kGlyphSize + kGlyphGap);
    }
    painter.setPen(foreground());
    painter.setFont(font());
    const int direction = rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    painter.drawText(content, Qt::AlignCenter | direction, m_text);
}

Pill *sourcePill(const QString &source, QWidget *parent)
{
    auto *pill = new Pill(QString(), QColor(), std::nullopt, parent);
    setSourceLook(*pill, source);
    return pill;
}

void setSourceLook(Pill &pill, const QString &source)
{
    if (source == u"msstore")
        pill.set(u"Microsoft Store"_s, QColor(0x8764B8), Glyph(0xE7BF));
    else
        pill.set(u"winget"_s, QColor(0x0078D4), Glyph(0xE7B8));
}

} // namespace tolvane
