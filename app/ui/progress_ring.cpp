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

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(1.5, m_size / 8.0);
    const QRectF ring
        = QRectF(rect()).adjusted(pen / 2 + 0.5, pen / 2 + 0.5, -pen / 2 - 0.5, -pen / 2 - 0.5);
    painter.setPen(QPen(theme().accent, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void ProgressRing::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_angle = (m_angle + 12) % 360;
    update();
}

// The ring turns only while it can be seen, so that a hidden one costs nothing.
void ProgressRing::showEvent(QShowEvent *)
{
    m_timer.start(33, this);
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

} // namespace tolvane
