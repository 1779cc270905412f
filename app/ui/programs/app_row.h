#pragma once

#include "ui/pill.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QMenu;
class QToolButton;
class QPushButton;

namespace tolvane {

class AppState;
struct AppEntry;

// One program of the list on the programs page: tick, avatar (the drag handle onto a category
// tile), name and id, queue status, source, the open buttons and "הסר" while installed, the
// installed-state label, the settings and remove-from-list buttons. The row paints its avatar,
// texts and labels itself; only the controls a user works (the tick and the buttons) are
// widgets, so that a row is cheap to make as the list scrolls. The row gives the avatar its
// tooltip, its hand cursor and the drag. Everything shown is read from the entry and AppState
// at each refresh; a refresh repaints only the parts whose look changed, so a row bound again
// after an announcement repaints only what the announcement changed. Rows are reused for other
// programs as the list scrolls (setEntry).
class AppRow : public QWidget
{
    Q_OBJECT

public:
    // The row's height on the page; rows are 6 pixels apart.
    static constexpr int kHeight = 64;

    explicit AppRow(AppState &state, QWidget *parent = nullptr);

    void setEntry(const std::shared_ptr<AppEntry> &entry);
    const std::shared_ptr<AppEntry> &entry() const { return m_entry; }
    void refresh();

    // The context menu of the program as it is now; the caller owns it.
    QMenu *createMenu();
    // Opens the context menu at `globalPosition` (it deletes itself once closed).
    void showMenu(const QPoint &globalPosition);

    QCheckBox *checkBox() const { return m_check; }
    QToolButton *openProgramButton() const { return m_openProgram; }
    QToolButton *openLocationButton() const { return m_openLocation; }
    QPushButton *uninstallButton() const { return m_uninstall; }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *removeFromListButton() const { return m_removeFromList; }

    // The painted parts as shown now, and where they are in the row.
    QString name() const { return m_name; }
    Qt::LayoutDirection nameDirection() const;
    QString id() const { return m_id; }
    Qt::LayoutDirection idDirection() const { return Qt::LeftToRight; }
    QRect avatarRect() const;
    QRect nameRect() const;
    // The queue status label; none while the program is not part of a queue run.
    const std::optional<PillLook> &statusLook() const { return m_statusLook; }
    const PillLook &sourceLook() const { return m_sourceLook; }
    // The installed-state label; none while it is hidden.
    const std::optional<PillLook> &installedLook() const { return m_installedLook; }
    // The "לא אושר" label, shown while the program has own settings that this user did not
    // confirm; its tip lists them.
    bool showsUnconfirmed() const { return m_unconfirmed; }
    QRect unconfirmedRect() const { return visual(m_parts.unconfirmed); }
    QString unconfirmedTip() const;
    // The avatar is drawn faded while it is being dragged.
    bool isAvatarFaded() const { return m_dragging; }
    bool settingsAccented() const { return m_settingsAccent; }
    bool isSelectedLook() const { return m_selectedLook; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The places of the parts, from the start side of the interface.
    struct Parts
    {
        QRect check;
        QRect avatar; // the square with its shadow's margin
        QRect name;
        QRect id;
        QRect status;
        QRect unconfirmed;
        QRect source;
        QRect openProgram;
        QRect openLocation;
        QRect uninstall;
        QRect installed;
        QRect settings;
        QRect removeFromList;
    };
    // The places at the row's size for the looks shown now.
    Parts layOut() const;
    QRect visual(const QRect &logical) const;
    void takeControlSizes();
    // Lays the parts out again and puts the controls in their places.
    void placeChildren();
    void refreshOpenButtons();
    std::optional<PillLook> installedLookOf(const AppEntry &entry) const;
    void startDrag();
    void openTweaks();
    void openUninstall();
    void openRemoveFromList();

    AppState &m_state;
    std::shared_ptr<AppEntry> m_entry;
    QCheckBox *m_check;
    QToolButton *m_openProgram;
    QToolButton *m_openLocation;
    QPushButton *m_uninstall;
    QToolButton *m_settings;
    QToolButton *m_removeFromList;
    QSize m_checkSize;
    QSize m_uninstallSize;
    Parts m_parts;
    QString m_name;
    QString m_id;
    std::optional<PillLook> m_statusLook;
    QSize m_statusSize;
    PillLook m_sourceLook;
    QSize m_sourceSize;
    std::optional<PillLook> m_installedLook;
    QSize m_installedSize;
    bool m_unconfirmed = false;
    bool m_settingsAccent = false;
    bool m_selectedLook = false;
    bool m_pressed = false;
    bool m_dragging = false;
    std::optional<QPoint> m_avatarPressAt;
};

} // namespace tolvane
