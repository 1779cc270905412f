/*
 * Builds the strip at the foot of the programs page that shows either the running queue or the
 * selection. refresh() switches between the two forms from AppState's queue: while running, a
 * progress bar, "n of total" and a stop button; otherwise the selection count with remove and
 * install buttons. The buttons hand the work to confirmUninstall, confirmInstall and the queue's
 * stop request. The page calls refresh() with the selected count at each drawing.
 */
#include "ui/programs/install_bar.h"

#include "state/app_state.h"
#include "ui/programs/install_confirmations.h"
#include "ui/programs/programs_texts.h"
#include "ui/set_shown.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

QHBoxLayout *formRow(QWidget *form)
{
    auto *row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    return row;
}

} // namespace

InstallBar::InstallBar(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_running(new QWidget)
    , m_idle(new QWidget)
    , m_progress(new QProgressBar)
    , m_progressText(new TextLabel)
    , m_stop(new QPushButton(uitext::stopAfterCurrent))
    , m_selection(new TextLabel)
    , m_remove(new QPushButton)
    , m_install(new QPushButton)
{
    setObjectName(u"installBar"_s);
    m_progress->setObjectName(u"queueProgress"_s);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(220);
    m_progress->setFixedHeight(4);
    m_progressText->setObjectName(u"queueProgressText"_s);
    m_progressText->setPixelFont(kBodySize);
    m_stop->setObjectName(u"stopButton"_s);
    m_selection->setObjectName(u"selectionText"_s);
    m_selection->setPixelFont(kBodySize);
    m_remove->setObjectName(u"removeSelectedButton"_s);
    m_install->setObjectName(u"installSelectedButton"_s);
    m_install->setProperty("primary", true);

    QHBoxLayout *running = formRow(m_running);
    running->addWidget(m_progress);
    running->addWidget(m_progressText);
    running->addStretch(1);
    running->addWidget(m_stop);
    QHBoxLayout *idle = formRow(m_idle);
    idle->addWidget(m_selection);
    idle->addStretch(1);
    idle->addWidget(m_remove);
    idle->addWidget(m_install);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(m_running);
    layout->addWidget(m_idle);

    connect(m_stop, &QPushButton::clicked, this, [this] { m_state.queue.requestStop(); });
    connect(m_remove, &QPushButton::clicked, this,
            [this] { confirmUninstall(this, m_state, m_state.selectedInstalled()); });
    connect(m_install, &QPushButton::clicked, this, [this] { confirmInstall(this, m_state); });
    // Drawn once with no selection, so the bar is complete before the page's first refresh gives
    // it the real count.
    refresh(0);
}

bool InstallBar::isRunningForm() const
{
    return !m_running->isHidden();
}

void InstallBar::refresh(int selectedCount)
{
    const bool running = m_state.queue.running;
    // Exactly one of the two forms is shown at a time.
    setShown(m_running, running);
    setShown(m_idle, !running);
    if (running) {
        const int total = m_state.queue.total;
        // The range never collapses to 0..0; with total 0 it is 0..1 and the value below is 0, an
        // empty bar.
        m_progress->setRange(0, qMax(1, total));
        // The index is clamped to the range; e.g. index 7 with total 5 shows a full bar.
        m_progress->setValue(total > 0 ? qBound(0, m_state.queue.index, total) : 0);
        const QString verb = m_state.queue.mode == QueueMode::uninstall ? uitext::removingVerb
                                                                        : uitext::installingVerb;
        // The text counts from one: index 2 of 5 reads as item 3 of 5.
        m_progressText->setText(
            uitext::progressOf.arg(verb).arg(m_state.queue.index + 1).arg(total));
        // Derived from the state alone, so that this button and the queue page's agree.
        m_stop->setEnabled(!m_state.queue.stopRequested);
        return;
    }
    m_selection->setText(selectedCount > 0 ? uitext::selectedPrograms.arg(selectedCount)
                                           : uitext::noneSelected);
    // The remove button counts only selected programs that are installed, which may be fewer than
    // selectedCount.
    const qsizetype installed = m_state.selectedInstalled().size();
    // A process that may start no queue says why on the buttons instead of offering them.
    const std::optional<QString> refusal = m_state.queue.startRefusal();
    // Neither button starts anything without winget or while the queue gives a refusal.
    const bool mayStart = m_state.wingetFound && !refusal;
    m_remove->setText(uitext::removeSelected.arg(installed));
    m_remove->setEnabled(installed > 0 && mayStart);
    m_install->setText(uitext::installSelected.arg(selectedCount));
    m_install->setEnabled(selectedCount > 0 && mayStart);
    for (QPushButton *button : {m_remove, m_install}) {
        // Without a refusal the tooltip and description are cleared, so an old reason does not
        // stay behind.
        button->setToolTip(refusal.value_or(QString()));
        button->setAccessibleDescription(refusal.value_or(QString()));
    }
}

void InstallBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole bar is filled with the card colour, and a one-pixel divider line runs along its
    // top edge.
    painter.fillRect(rect(), theme().card);
    painter.fillRect(QRect(0, 0, width(), 1), theme().divider);
}

} // namespace tolvane
