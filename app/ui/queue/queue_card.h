#pragma once

#include <QWidget>

namespace tolvane {

struct AppEntry;
class AppAvatar;
class ProgressLine;
class QueueStatusPill;
class StatusIcon;
class TextLabel;

// One program of the queue: status icon, avatar, name, the live status line (one line, cut
// with an ellipsis), the exit code once there is one, the status label, and under the row,
// while the program runs, its own bar (at its progress, or running when it has none).
// refresh() reads the entry again and touches only what changed.
class QueueCard : public QWidget
{
    Q_OBJECT

public:
    // The height of every card, the running program's bar included (the space stays when the
    // bar is hidden, so that all rows of the list are equally tall).
    static constexpr int kHeight = 76;

    explicit QueueCard(QWidget *parent = nullptr);

    // The card shows `entry` (owned by AppState) in the queue mode `queueMode`.
    void refresh(const AppEntry &entry, const QString &queueMode);

    StatusIcon *statusIcon() const { return m_icon; }
    TextLabel *nameLabel() const { return m_name; }
    TextLabel *statusLine() const { return m_status; }
    TextLabel *exitCodeLabel() const { return m_exitCode; }
    QueueStatusPill *pill() const { return m_pill; }
    ProgressLine *bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatusIcon *m_icon;
    AppAvatar *m_avatar;
    TextLabel *m_name;
    TextLabel *m_status;
    TextLabel *m_exitCode;
    QueueStatusPill *m_pill;
    ProgressLine *m_bar;
};

} // namespace tolvane
