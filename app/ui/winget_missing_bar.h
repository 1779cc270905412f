#pragma once

#include <QWidget>

namespace tolvane {

class AppState;
class InfoBar;

// The start of the Store's product page of App Installer, opened through cmd.
inline const QString kAppInstallerStoreLink
    = QStringLiteral("ms-windows-store://pdp/?ProductId=9NBLGGH4NNS1");

// Under a page's header while winget is missing (not while start-up still looks for it): an
// error bar that explains what is needed, opens App Installer in the Store and the system
// check. Follows AppState by itself.
class WingetMissingBar : public QWidget
{
    Q_OBJECT

public:
    WingetMissingBar(AppState &state, QWidget *parent = nullptr);

    void refresh();
    InfoBar *bar() const { return m_bar; }
    // Starts cmd /c start "" <link>, not waited for; a failure to start is ignored.
    static void openAppInstallerInStore();

private:
    AppState &m_state;
    InfoBar *m_bar;
};

WingetMissingBar *wingetMissingBar(AppState &state, QWidget *parent = nullptr);

// Under a page's header while a start-up step has failed, the last save of the list failed or
// the log file cannot be written: the error, as the log (or AppState::logFileError) has it.
class StartupErrorBar : public QWidget
{
    Q_OBJECT

public:
    StartupErrorBar(AppState &state, QWidget *parent = nullptr);

    void refresh();
    InfoBar *bar() const { return m_bar; }
    InfoBar *saveBar() const { return m_saveBar; }
    InfoBar *logBar() const { return m_logBar; }

private:
    AppState &m_state;
    InfoBar *m_bar;     // a start-up step failed (AppState::startupError)
    InfoBar *m_saveBar; // the last save of the list failed (AppState::saveError)
    InfoBar *m_logBar;  // the log file cannot be written (AppState::logFileError)
};

} // namespace tolvane
