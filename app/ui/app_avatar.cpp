/*
 * Draws the letter avatars. colorFor hashes a name into one of the ten palette colours, and
 * avatarLetter picks the letter to show. paintAvatar then renders a pixmap holding a blurred
 * shadow, a gradient rounded square and the letter, or fetches it from QPixmapCache. The cache key
 * is built from letter, colour, side and device pixel ratio, so names sharing all four share one
 * pixmap. AppAvatar is a fixed-size widget that paints through paintAvatar at its origin. Its size
 * and its square both derive from kShadowMargin, the same margin renderAvatar draws around the
 * square.
 */
#include "ui/app_avatar.h"

#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolvane {

// colorFor indexes this table with a hash modulo 10, so the entry count and that modulus must
// change together.
const QRgb avatarPalette[10] = {0xFF0078D4, 0xFF8764B8, 0xFF00B294, 0xFFE74856, 0xFFFF8C00,
                                0xFF0099BC, 0xFF498205, 0xFFC239B3, 0xFF515C6B, 0xFFCA5010};

namespace {

// Room around the square for the shadow (offset 2 down, blur radius 6).
constexpr int kShadowMargin = 5;

// Three box blurs approximate the Gaussian of the shadow.
void blurAlpha(QImage &image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    // Each pass runs a box average of 2·radius+1 pixels, first down the columns and then along the
    // rows, over all four premultiplied channels. Three passes come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // Reading from a snapshot makes every average use the values from before this sweep,
            // not pixels already overwritten in it.
            QImage source = image.copy();
            const int outer = horizontal ? height : width;
            const int inner = horizontal ? width : height;
            for (int o = 0; o < outer; ++o) {
                for (int i = 0; i < inner; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    int count = 0;
                    // Near an edge the window is clipped and divided only by the pixels it covers.
                    // For example, radius 2 at i = 0 averages 3 pixels, not 5.
                    for (int k = qMax(0, i - radius); k <= qMin(inner - 1, i + radius); ++k) {
                        const QRgb p = horizontal ? source.pixel(k, o) : source.pixel(o, k);
                        sum[0] += qAlpha(p);
                        sum[1] += qRed(p);
                        sum[2] += qGreen(p);
                        sum[3] += qBlue(p);
                        ++count;
                    }
                    // sum[0] holds alpha, which qRgba takes last.
                    const QRgb blurred
                        = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                    if (horizontal)
                        image.setPixel(i, o, blurred);
                    else
                        image.setPixel(o, i, blurred);
                }
            }
        }
    }
}

// Works at device resolution. With side 40 and dpr 2 the image is 50×50 logical (side plus 2×5
// margin), which is 100×100 physical pixels.
QPixmap renderAvatar(const QString &letter, const QColor &color, int size, qreal dpr)
{
    const int full = size + 2 * kShadowMargin;
    QImage image(QSize(full, full) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // The square sits one pixel above centre, leaving room below for the shadow drawn 2 pixels
    // lower. AppAvatar::squareRect repeats this rectangle and must stay in step with it.
    const QRectF square(kShadowMargin, kShadowMargin - 1, size, size);
    // Corner radius scales with the side: 10.4 pixels at side 40.
    const qreal radius = 0.26 * size;
    {
        // The shadow is drawn and blurred on its own image so the blur never softens the square or
        // the letter.
        QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(dpr);
        shadow.fill(Qt::transparent);
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor shade = color;
        shade.setAlphaF(0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(square.translated(0, 2), radius, radius);
        painter.end();
        // The blur radius is 2 logical pixels converted to device pixels, never below 1. For
        // example, dpr 1.25 gives qRound(2.5) = 3.
        blurAlpha(shadow, qMax(1, qRound(2 * dpr)));
        QPainter onto(&image);
        onto.drawImage(QPointF(0, 0), shadow);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The diagonal gradient runs from the colour at 85% alpha at top left to the full colour at
    // bottom right.
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    QColor light = color;
    light.setAlphaF(0.85);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(square, radius, radius);
    painter.setPen(Qt::white);
    // The letter height is 45% of the side: 18 pixels at side 40.
    painter.setFont(uiFont(0.45 * size, QFont::DemiBold));
    painter.drawText(square, Qt::AlignCenter, letter);
    return QPixmap::fromImage(image);
}

} // namespace

void paintAvatar(QPainter &painter, const QPoint &topLeft, const QString &text, int size)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QString letter = avatarLetter(text);
    const QColor color = colorFor(text);
    // dpr is part of the key, so the same avatar on a denser screen is rendered anew at that
    // resolution rather than reused.
    const QString key = u"avatar-%1-%2-%3-%4"_s.arg(letter).arg(color.rgba()).arg(size).arg(dpr);
    QPixmap pixmap;
    // On a miss the pixmap is rendered and stored. An entry the cache has evicted is simply
    // rendered again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = renderAvatar(letter, color, size, dpr);
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(topLeft, pixmap);
}

QColor colorFor(const QString &text)
{
    // Every step masks the hash to 31 bits. For "ab": h = 97, then 31·97 + 98 = 3105, so it takes
    // index 5. Empty text keeps h = 0 and takes index 0.
    quint32 h = 0;
    for (const QChar c : text) {
        h = (31u * h + c.unicode()) & 0x7FFFFFFFu;
    }
    return QColor::fromRgba(avatarPalette[h % 10]);
}

QString avatarLetter(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return u"?"_s;
    return QString(trimmed.front().toUpper());
}

AppAvatar::AppAvatar(const QString &text, int size, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_size(size)
{
    // The widget is fixed at the square plus both margins, 50×50 for side 40. The side never
    // changes after construction.
    setFixedSize(sizeHint());
}

void AppAvatar::setText(const QString &text)
{
    // Letter and colour are both derived from m_text at paint time, so a repaint on change is all
    // that is needed.
    if (text != m_text) {
        m_text = text;
        update();
    }
}

QRect AppAvatar::squareRect() const
{
    return QRect(kShadowMargin, kShadowMargin - 1, m_size, m_size);
}

QSize AppAvatar::outerSize(int size)
{
    return {size + 2 * kShadowMargin, size + 2 * kShadowMargin};
}

QSize AppAvatar::sizeHint() const
{
    return outerSize(m_size);
}

void AppAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAvatar(painter, QPoint(0, 0), m_text, m_size);
}

} // namespace tolvane
