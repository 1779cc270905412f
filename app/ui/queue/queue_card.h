#pragma once

#include "state/install_status.h"
#include "state/queue_mode.h"
#include "ui/glyph.h"

#include <QBasicTimer>
#include <QWidget>

#include <optional>

namespace tolvane {

struct AppEntry;
class AppAvatar;
class QueueStatusPill;

// One program of the queue: status icon (the turning ring while it runs), avatar, name, the
// live status line (one line, cut with an ellipsis), the exit code once there is one, the
// status label, and under the row, while the program runs, its own bar (at its progress, or
// running when it has none). The card paints its texts, icon and bar itself; only the avatar
// and the label are widgets, so that a card is cheap to make. refresh() reads the entry again
// and repaints only what changed.
class QueueCard : public QWidget
{
    Q_OBJECT

public:
    // The height of every card, the bar's place included (all rows of the list are equally
    // tall).
    static constexpr int kHeight = 76;

    explicit QueueCard(QWidget *parent = nullptr);

    // The card shows `entry` (owned by AppState) in the queue mode `queueMode`.
    void refresh(const AppEntry &entry, QueueMode queueMode);

    bool showsRing() const { return m_status == InstallStatus::installing; }
    std::optional<Glyph> shownGlyph() const;
    QString name() const { return m_name; }
    Qt::LayoutDirection nameDirection() const;
    QString statusText() const { return m_statusText; }
    // The status line as drawn at the card's width.
    QString shownStatusText() const;
    // "קוד יציאה: " and the code; empty while the entry has none.
    QString exitCodeText() const { return m_exitCode; }
    QueueStatusPill *pill() const { return m_pill; }
    bool showsBar() const { return m_status == InstallStatus::installing; }
    // The bar's fill; none while it runs without a known progress.
    std::optional<double> barFraction() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The parts' places, from the start side of the interface.
    struct Parts
    {
        QRect icon;
        QRect text; // name above, status line below
        QRect exitCode;
        QRect bar;
    };
    Parts parts() const;
    void placeChildren();
    void updateTimer();

    AppAvatar *m_avatar;
    QueueStatusPill *m_pill;
    QString m_name;
    QString m_statusText;
    QString m_exitCode;
    InstallStatus m_status = InstallStatus::none;
    std::optional<double> m_progress;
    int m_step = 0; // of the ring's turning and the running bar's sweep
    QBasicTimer m_timer;
};

} // namespace tolvane
