#pragma once

#include <QWidget>

class QApplication;

namespace tolvane {

class AppState;
class HomeShell;

// Language, direction, fonts and theme of the whole program; call once, after the
// QApplication exists and before the first window: right to left, the Hebrew locale with Qt's
// own Hebrew texts (text-box menus and the like), the Fluent theme following the system.
void prepareApplication(QApplication &app);

// The root screen: the main window's content, the shell. Follows the system's light/dark
// choice while it runs. firstFrameDrawn() is emitted once, after its first paint.
class TolvaneApp : public QWidget
{
    Q_OBJECT

public:
    TolvaneApp(AppState &state, int initialPage, QWidget *parent = nullptr);

    HomeShell *shell() const { return m_shell; }

Q_SIGNALS:
    void firstFrameDrawn();

protected:
    bool event(QEvent *event) override;

private:
    HomeShell *m_shell;
    bool m_drawn = false;
};

} // namespace tolvane
