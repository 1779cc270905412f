#pragma once

#include <QBasicTimer>
#include <QWidget>

class QPainter;

namespace tolvane {

// The ring's arc in `rect`, its leading end at `angle` degrees; for widgets that paint a ring
// among other things.
void paintRing(QPainter &painter, const QRectF &rect, int angle);
// Degrees the arc turns per step, and the step of the turning, in milliseconds.
inline constexpr int kRingStepDegrees = 12;
inline constexpr int kRingStepMs = 33;

// The small busy ring: an accent-coloured arc that turns while the ring is shown.
class ProgressRing : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressRing(int size, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    int m_angle = 0;
    QBasicTimer m_timer;
};

} // namespace tolvane
