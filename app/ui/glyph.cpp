/*
 * Draws icons identified by a code point from SVG resources, tinted to a colour, and offers them
 * as a QIcon engine and as a standalone widget. rendererOf loads one renderer per glyph and
 * artwork size and keeps it for the program's lifetime, falling back from 16-pixel to regular
 * artwork. tintedImage renders and recolours the SVG. glyphPixmap caches the result in
 * QPixmapCache by glyph, pixel size, colour and artwork. paintGlyph, the icon engine and
 * GlyphWidget all draw through glyphPixmap. The engine and the widget pick their colour at paint
 * time, so a theme change recolours them.
 */
#include "ui/glyph.h"

#include "ui/theme.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <memory>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Glyphs drawn at this logical size or smaller use the artwork drawn for 16 pixels, where the
// icon set has it: the 20-pixel artwork scaled down comes out soft.
constexpr int kSmallArtwork = 16;

QString resourcePath(Glyph glyph, bool small)
{
    // The code point is written as four upper-case hex digits, so glyph 0x1a in regular artwork
    // gives ":/icons/001A.svg".
    return (small ? u":/icons16/"_s : u":/icons/"_s)
           + QString::number(uint(glyph), 16).toUpper().rightJustified(4, u'0') + u".svg"_s;
}

QSvgRenderer *rendererOf(Glyph glyph, bool small = false)
{
    // Entries are never removed. A missing or invalid file is stored as null, so it is not looked
    // up again.
    static QHash<std::pair<Glyph, bool>, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind({glyph, small});
    if (found == renderers.constEnd()) {
        // Not every icon has 16-pixel artwork; asking QSvgRenderer for a missing file warns.
        const QString path = resourcePath(glyph, small);
        auto renderer = QFile::exists(path) ? std::make_shared<QSvgRenderer>(path) : nullptr;
        found = renderers.insert({glyph, small},
                                 renderer && renderer->isValid() ? renderer : nullptr);
    }
    // A null small renderer falls back to the regular artwork, which may itself be null.
    if (small && !found->get())
        return rendererOf(glyph, false);
    return found->get();
}

QImage tintedImage(Glyph glyph, QSize pixels, const QColor &color, bool small)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image is cleared to transparent, so a glyph without a renderer yields an empty image of
    // the requested size.
    image.fill(Qt::transparent);
    if (QSvgRenderer *renderer = rendererOf(glyph, small)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // The SVG's own black is only a shape: fill it with the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    return image;
}

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(Glyph glyph, std::optional<GlyphTint> tint, QColor color)
        : m_glyph(glyph)
        , m_tint(tint)
        , m_color(color)
    {
    }

    // Disabled mode overrides both a tint and a fixed colour.
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode == QIcon::Disabled)
            return theme().disabledText;
        // A tint is looked up in the current theme on every call; a fixed colour is used as given.
        return m_tint ? tintColor(*m_tint) : m_color;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        paintGlyph(*painter, rect, m_glyph, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // A non-square request uses its shorter side, so 24×16 gives a 16-pixel glyph.
        return glyphPixmap(m_glyph, qMin(size.width(), size.height()), colorFor(mode), scale);
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }
    QString key() const override { return u"tolvane-glyph"_s; }

private:
    Glyph m_glyph;
    std::optional<GlyphTint> m_tint;
    QColor m_color;
};

} // namespace

QColor tintColor(GlyphTint tint)
{
    switch (tint) {
    case GlyphTint::Secondary:
        return theme().secondaryText;
    case GlyphTint::Accent:
        return theme().accent;
    case GlyphTint::OnAccent:
        return theme().onAccent;
    case GlyphTint::Text:
        break;
    }
    return theme().text;
}

bool hasGlyph(Glyph glyph)
{
    return rendererOf(glyph) != nullptr;
}

QPixmap glyphPixmap(Glyph glyph, int size, const QColor &color, qreal devicePixelRatio)
{
    // The size is in device pixels, at least 1. Size 20 at ratio 1.5 gives 30.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    // The artwork is chosen by logical size, so a 16-pixel glyph at ratio 2 renders the 16-pixel
    // artwork into 32 device pixels.
    const bool small = size <= kSmallArtwork;
    // The key holds everything that changes the image. rgba() keeps colours that differ only in
    // alpha apart.
    const QString key
        = u"glyph-%1-%2-%3-%4"_s.arg(uint(glyph)).arg(pixels).arg(color.rgba()).arg(small);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(tintedImage(glyph, {pixels, pixels}, color, small));
        QPixmapCache::insert(key, pixmap);
    }
    // The ratio is set on the returned pixmap, not stored in the key, so calls with the same pixel
    // count share one cached image.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

void paintGlyph(QPainter &painter, const QRectF &rect, Glyph glyph, const QColor &color)
{
    const qreal side = qMin(rect.width(), rect.height());
    // A square is centred on the rect. A 40×20 rect gives a 20×20 square at its middle.
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // A painter without a device draws at ratio 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The null source rectangle draws the whole pixmap into the square.
    painter.drawPixmap(square, glyphPixmap(glyph, qRound(side), color, dpr), QRectF());
}

QIcon glyphIcon(Glyph glyph, GlyphTint tint)
{
    return QIcon(new GlyphIconEngine(glyph, tint, QColor()));
}

QIcon glyphIcon(Glyph glyph, const QColor &color)
{
    return QIcon(new GlyphIconEngine(glyph, std::nullopt, color));
}

GlyphWidget::GlyphWidget(Glyph glyph, int size, GlyphTint tint, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_tint(tint)
{
    setFixedSize(size, size);
}

GlyphWidget::GlyphWidget(Glyph glyph, int size, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_color(color)
{
    setFixedSize(size, size);
}

void GlyphWidget::setGlyph(Glyph glyph)
{
    // The widget repaints only when the glyph actually changes.
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void GlyphWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void GlyphWidget::setTint(GlyphTint tint)
{
    // The fixed colour is cleared because paintEvent prefers a set colour over the tint.
    m_color.reset();
    m_tint = tint;
    update();
}

void GlyphWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = !isEnabled() ? theme().disabledText : m_color.value_or(tintColor(m_tint));
    paintGlyph(painter, rect(), m_glyph, color);
}

} // namespace tolvane
