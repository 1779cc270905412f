#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace tolvane {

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
