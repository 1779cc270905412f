#pragma once

#include <QColor>

class QPainter;
class QRect;

namespace tolvane {

// An antialiased rounded rectangle filling `rect`, with a one-pixel outline on the pixel grid:
// the surface of cards and pills. Stroking and filling such a path is costly for the raster
// engine, and a row repaints its card and pills on every progress report of a streamed
// install; so each size, radius, pair of colours and scale is drawn once into a cached pixmap,
// which later paintings copy. Under a rotation, a shear or a scale that puts the box off the
// device's pixel grid it is drawn directly.
void paintRoundedBox(QPainter &painter, const QRect &rect, double radius, const QColor &fill,
                     const QColor &outline);

} // namespace tolvane
