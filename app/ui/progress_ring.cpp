/*
 * Paints and animates a small busy ring: paintRing draws an accent arc at a given angle, and
 * ProgressRing advances that angle on a timer that runs only while shown.
 */
#include "ui/progress_ring.h"

#include "ui/theme.h"

#include <QPainter>
#include <QTimerEvent>

namespace tolvane {

ProgressRing::ProgressRing(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
}

void paintRing(QPainter &painter, const QRectF &rect, int angle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of the width, at least 1.5: a 32-pixel rect gives 4, inset 2.5 per
    // side so the stroke stays inside.
    const qreal pen = qMax(1.5, rect.width() / 8.0);
    const QRectF ring = rect.adjusted(pen / 2 + 0.5, pen / 2 + 0.5, -pen / 2 - 0.5, -pen / 2 - 0.5);
    painter.setPen(QPen(theme().accent, pen, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, -angle * 16, 100 * 16);
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRing(painter, QRectF(rect()), m_angle);
}

void ProgressRing::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // Twelve degrees a step make a full turn in 30 steps.
    m_angle = (m_angle + kRingStepDegrees) % 360;
    update();
}

// The ring turns only while it can be seen, so that a hidden one costs nothing.
void ProgressRing::showEvent(QShowEvent *)
{
    m_timer.start(kRingStepMs, this);
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

} // namespace tolvane
