#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <optional>

class QPainter;

namespace tolvane {

// Steps of one sweep of the indeterminate segment, and the step in milliseconds.
inline constexpr int kProgressLinePhases = 60;
inline constexpr int kProgressLineStepMs = 33;

// A thin bar in `track`: the track, and the fill to `fraction` (none: the running segment at
// `phase` of its sweep), measured from the start side of `direction`.
void paintProgressLine(QPainter &painter, const QRectF &track, std::optional<double> fraction,
                       int phase, Qt::LayoutDirection direction);

// A thin progress bar in the accent colour on a subtle track: filled to a fraction, or, with no
// fraction, a running segment that slides from the start side to the end side (indeterminate).
// The segment moves only while the bar is shown, so a hidden bar costs nothing.
class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(double thickness = 4, QWidget *parent = nullptr);

    // 0..1; none: indeterminate.
    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return m_fraction; }
    bool isIndeterminate() const { return !m_fraction.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    double m_thickness;
    std::optional<double> m_fraction = 0.0;
    int m_phase = 0; // 0..kProgressLinePhases-1 of the running segment's sweep
    QBasicTimer m_timer;
};

} // namespace tolvane
