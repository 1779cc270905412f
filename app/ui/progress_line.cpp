/*
 * Draws a thin rounded progress line. It fills to a fraction, or, with no fraction, moves a
 * segment across the track in steps driven by a timer. The timer runs only while the widget is
 * visible and has no fraction. paintProgressLine is a free function, so the same line can also be
 * painted outside this widget.
 */
#include "ui/progress_line.h"

#include "ui/theme.h"

#include <QPainter>
#include <QTimerEvent>

namespace tolvane {

namespace {

constexpr double kSegmentPart = 0.3; // the running segment's share of the width

} // namespace

ProgressLine::ProgressLine(double thickness, QWidget *parent)
    : QWidget(parent)
    , m_thickness(thickness)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(qCeil(thickness));
}

void ProgressLine::setFraction(std::optional<double> fraction)
{
    // Values are clamped, so 1.4 becomes 1.0; nullopt stays and means indeterminate.
    if (fraction)
        fraction = qBound(0.0, *fraction, 1.0);
    // An unchanged value skips the timer update and the repaint.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    updateTimer();
    update();
}

QSize ProgressLine::sizeHint() const
{
    return {100, qCeil(m_thickness)};
}

void paintProgressLine(QPainter &painter, const QRectF &track, std::optional<double> fraction,
                       int phase, Qt::LayoutDirection direction)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = track.height() / 2;
    painter.setBrush(theme().divider);
    painter.drawRoundedRect(track, radius, radius);

    // Positions along the bar are measured from the start side.
    qreal from = 0;
    qreal to = 0;
    if (fraction) {
        to = track.width() * *fraction;
    } else {
        const qreal segment = track.width() * kSegmentPart;
        const qreal travel = track.width() + segment;
        // The segment travels the track width plus its own length, so it enters and leaves fully.
        // With a 200-pixel track, the segment is 60 and the travel 260; at half the phases, to =
        // 130 and from = 70.
        to = travel * phase / kProgressLinePhases;
        from = qMax<qreal>(0, to - segment);
        to = qMin(to, track.width());
    }
    if (to <= from)
        return;
    QRectF fill(track.left() + from, track.top(), to - from, track.height());
    // Right to left, the fill is mirrored so that progress grows from the right edge.
    if (direction == Qt::RightToLeft)
        fill.moveRight(track.right() - from);
    painter.setBrush(theme().accent);
    painter.drawRoundedRect(fill, radius, radius);
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF track(0, (height() - m_thickness) / 2, width(), m_thickness);
    paintProgressLine(painter, track, m_fraction, m_phase, layoutDirection());
}

void ProgressLine::timerEvent(QTimerEvent *event)
{
    // Events from any other timer go to the base class.
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_phase = (m_phase + 1) % kProgressLinePhases;
    update();
}

void ProgressLine::showEvent(QShowEvent *)
{
    updateTimer();
}

void ProgressLine::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ProgressLine::updateTimer()
{
    // Starting an already running timer restarts it, so repeated calls keep one timer going.
    if (isIndeterminate() && isVisible())
        m_timer.start(kProgressLineStepMs, this);
    else
        m_timer.stop();
}

} // namespace tolvane
