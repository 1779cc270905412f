#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

namespace tolvane {

// An icon by its Fluent MDL2 code point (U+E896 is 0xE896), the identity the screens use.
// Elsewhere than Windows the glyphs are Fluent System Icons SVGs in the resource; they carry
// no colour of their own and are tinted when drawn.
using Glyph = char16_t;

// Which theme colour a glyph takes; looked up at paint time so that a theme switch recolours.
enum class GlyphTint { Text, Secondary, Accent, OnAccent };

QColor tintColor(GlyphTint tint);
bool hasGlyph(Glyph glyph);

// The glyph of side `size` logical pixels in `color`.
QPixmap glyphPixmap(Glyph glyph, int size, const QColor &color, qreal devicePixelRatio);
void paintGlyph(QPainter &painter, const QRectF &rect, Glyph glyph, const QColor &color);

// Icons for buttons and menus: drawn in the tint (disabled: the disabled text colour).
QIcon glyphIcon(Glyph glyph, GlyphTint tint = GlyphTint::Text);
QIcon glyphIcon(Glyph glyph, const QColor &color);

// A glyph shown on its own, `size` pixels square.
class GlyphWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int glyph READ glyphCode)

public:
    GlyphWidget(Glyph glyph, int size, GlyphTint tint, QWidget *parent = nullptr);
    GlyphWidget(Glyph glyph, int size, const QColor &color, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    int glyphCode() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    void setColor(const QColor &color);
    void setTint(GlyphTint tint);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    int m_size;
    GlyphTint m_tint = GlyphTint::Text;
    std::optional<QColor> m_color;
};

} // namespace tolvane
