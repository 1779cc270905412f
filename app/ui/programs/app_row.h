#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QMenu;
class QToolButton;
class QPushButton;

namespace tolvane {

class AppState;
class Pill;
class QueueStatusPill;
class TextLabel;
class RowAvatar;
struct AppEntry;

// One program of the list on the programs page: tick, avatar (the drag handle onto a category
// tile), name and id, queue status, source, the open buttons and "הסר" while installed, the
// installed-state label, the settings and remove-from-list buttons. Everything shown is read
// from the entry and AppState at each refresh; a refresh touches only the controls whose look
// changed, so a row bound again after an announcement repaints only what the announcement
// changed. Rows are reused for other programs as the list scrolls (setEntry).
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
    QWidget *avatar() const;
    TextLabel *nameLabel() const { return m_name; }
    TextLabel *idLabel() const { return m_id; }
    QueueStatusPill *statusPill() const { return m_status; }
    Pill *sourceBadge() const { return m_source; }
    QToolButton *openProgramButton() const { return m_openProgram; }
    QToolButton *openLocationButton() const { return m_openLocation; }
    QPushButton *uninstallButton() const { return m_uninstall; }
    Pill *installedLabel() const { return m_installedLabel; }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *removeFromListButton() const { return m_removeFromList; }
    bool settingsAccented() const { return m_settingsAccent; }
    bool isSelectedLook() const { return m_selectedLook; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refreshOpenButtons();
    void refreshInstalledLabel();
    void openTweaks();
    void openUninstall();
    void openRemoveFromList();

    AppState &m_state;
    std::shared_ptr<AppEntry> m_entry;
    QCheckBox *m_check;
    RowAvatar *m_avatar;
    TextLabel *m_name;
    TextLabel *m_id;
    QueueStatusPill *m_status;
    QWidget *m_statusGap;
    Pill *m_source;
    QToolButton *m_openProgram;
    QToolButton *m_openLocation;
    QPushButton *m_uninstall;
    Pill *m_installedLabel;
    QToolButton *m_settings;
    QToolButton *m_removeFromList;
    bool m_settingsAccent = false;
    bool m_selectedLook = false;
    bool m_pressed = false;
};

} // namespace tolvane
