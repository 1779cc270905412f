/*
 * Paints rounded boxes, copying a cached pixmap when the box lands exactly on device pixels and
 * drawing directly otherwise.
 */
#include "ui/rounded_box.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

void drawBox(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
             const QColor &outline)
{
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

bool isWhole(double value)
{
    // Within a millionth, so floating error in the transform still counts as whole.
    return std::abs(value - std::round(value)) < 1e-6;
}

} // namespace

void paintRoundedBox(QPainter &painter, const QRect &rect, double radius, const QColor &fill,
                     const QColor &outline)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (rect.isEmpty())
        return;
    const QTransform transform = painter.deviceTransform();
    const double scale = transform.m11();
    const QRectF onDevice = transform.mapRect(QRectF(rect));
    // Only a translation or an equal positive scale on both axes, with the mapped rect on whole
    // pixels, may reuse a cached pixmap.
    const bool onGrid = transform.type() <= QTransform::TxScale && scale == transform.m22()
                        && scale > 0 && isWhole(onDevice.x()) && isWhole(onDevice.y())
                        && isWhole(onDevice.width()) && isWhole(onDevice.height());
    if (!onGrid) {
        drawBox(painter, rect, radius, fill, outline);
        return;
    }
    // The key leaves out position: boxes of one size, radius, colour pair and scale share one
    // pixmap.
    const QString key = u"tolvane-box:%1x%2:%3:%4:%5:%6"_s.arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(fill.rgba(), 0, 16)
                            .arg(outline.rgba(), 0, 16)
                            .arg(scale);
    QPixmap box;
    if (!QPixmapCache::find(key, &box)) {
        // Sized in device pixels with the scale as its ratio: a 100 by 40 box at 1.5 becomes 150
        // by 60 pixels, still 100 by 40 when drawn.
        box = QPixmap(qRound(onDevice.width()), qRound(onDevice.height()));
        box.setDevicePixelRatio(scale);
        box.fill(Qt::transparent);
        QPainter boxPainter(&box);
        boxPainter.setRenderHint(QPainter::Antialiasing);
        drawBox(boxPainter, QRectF(QPointF(0, 0), rect.size()), radius, fill, outline);
        boxPainter.end();
        QPixmapCache::insert(key, box);
    }
    painter.drawPixmap(rect.topLeft(), box);
}

} // namespace tolvane
