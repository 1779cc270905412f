/*
 * Two bars that stand under a page's header and show or hide themselves from AppState. One appears
 * while winget is missing; the other holds start-up, save and log-file errors. Each creates a
 * StateObserver, owned by itself, that calls refresh on state changes. Each also calls refresh
 * once at construction, so its visibility matches the state from the start.
 */
#include "ui/winget_missing_bar.h"

#include "launcher/explorer_open.h"
#include "state/app_state.h"
#include "ui/info_bar.h"
#include "ui/set_shown.h"
#include "ui/state_observer.h"
#include "ui/system_check_dialog.h"
#include "ui/ui_texts.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Bars stand under the header, aligned with the page's content.
QVBoxLayout *barLayout(QWidget *holder)
{
    auto *layout = new QVBoxLayout(holder);
    // 28 px on both sides, none above and 12 below the bar.
    layout->setContentsMargins(28, 0, 28, 12);
    return layout;
}

} // namespace

WingetMissingBar::WingetMissingBar(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_bar(new InfoBar(uitext::wingetMissingTitle, uitext::wingetMissingText))
{
    setObjectName(u"wingetMissingBar"_s);
    barLayout(this)->addWidget(m_bar);
    QPushButton *open = m_bar->addAction(uitext::openAppInstaller);
    open->setObjectName(u"openAppInstallerButton"_s);
    connect(open, &QPushButton::clicked, this, &WingetMissingBar::openAppInstallerInStore);
    QPushButton *check = m_bar->addSecondAction(uitext::systemCheck);
    check->setObjectName(u"systemCheckButton"_s);
    connect(check, &QPushButton::clicked, this, [this] { systemCheckDialog(this, m_state); });
    (new StateObserver(state, this, [this] { refresh(); }))->ignoreProgress();
    refresh();
}

void WingetMissingBar::refresh()
{
    // Hidden while start-up is still initializing, since winget may not have been looked for yet.
    setShown(this, !m_state.initializing && !m_state.wingetFound);
}

void WingetMissingBar::openAppInstallerInStore()
{
    openAddress(kAppInstallerStoreLink);
}

WingetMissingBar *wingetMissingBar(AppState &state, QWidget *parent)
{
    return new WingetMissingBar(state, parent);
}

StartupErrorBar::StartupErrorBar(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_bar(new InfoBar(uitext::startupFailedTitle, QString()))
    , m_saveBar(new InfoBar(uitext::saveFailedTitle, QString()))
    , m_logBar(new InfoBar(uitext::logFileFailedTitle, QString()))
{
    setObjectName(u"startupErrorBar"_s);
    QVBoxLayout *layout = barLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_saveBar);
    layout->addWidget(m_logBar);
    (new StateObserver(state, this, [this] { refresh(); }))->ignoreProgress();
    refresh();
}

void StartupErrorBar::refresh()
{
    // A message is set only when its error exists. A bar whose error is gone keeps its old text
    // but is hidden.
    if (m_state.startupError)
        m_bar->setMessage(*m_state.startupError);
    setShown(m_bar, m_state.startupError.has_value());
    if (m_state.saveError)
        m_saveBar->setMessage(*m_state.saveError);
    setShown(m_saveBar, m_state.saveError.has_value());
    // The log bar's text is the fixed explanation followed by the system's error.
    if (m_state.logFileError)
        m_logBar->setMessage(uitext::logFileFailedText + *m_state.logFileError);
    setShown(m_logBar, m_state.logFileError.has_value());
    // The holder hides itself when no error is present, so its 12 px bottom margin takes no space.
    setShown(this, m_state.startupError || m_state.saveError || m_state.logFileError);
}

} // namespace tolvane
