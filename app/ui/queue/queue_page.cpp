/*
 * Builds the queue page from AppState and keeps it in step. The constructor assembles the header,
 * the overall row and a stack holding the empty hint and a card list built only in view, then
 * wires a StateObserver: a full refresh rereads header, overall bar and card count, and a progress
 * refresh repaints only the reported entry's card. The only queue data kept is the pointer list of
 * the shown run, used to tell a new run from an update of the same one.
 */
#include "ui/queue/queue_page.h"

#include "state/app_state.h"
#include "ui/on_demand_list.h"
#include "ui/page_header.h"
#include "ui/progress_line.h"
#include "ui/queue/queue_card.h"
#include "ui/queue/queue_texts.h"
#include "ui/set_shown.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

void setText(TextLabel *label, const QString &text)
{
    // Sets only on a change, so a refresh with the same counts leaves the label alone.
    if (label->text() != text)
        label->setText(text);
}

} // namespace

QueuePage::QueuePage(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stop(new QPushButton(uitext::stopAfterCurrent))
    , m_overallRow(new QWidget)
    , m_overall(new ProgressLine(6))
    , m_overallText(new TextLabel)
    , m_area(new QStackedWidget)
    , m_hint(new TextLabel(uitext::queueEmptyHint))
{
    setObjectName(u"queuePage"_s);
    m_stop->setObjectName(u"queueStopButton"_s);
    // The button only asks AppState to stop; its enabled state follows stopRequested in
    // refreshHeader.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_state.queue.requestStop(); });
    m_header = new PageHeader(uitext::navQueue, QString(), {m_stop});

    m_overall->setObjectName(u"queueOverallBar"_s);
    m_overallText->setObjectName(u"queueOverallText"_s);
    m_overallText->setTextDirection(Qt::LeftToRight);
    m_overallText->setPixelFont(kCaptionSize, QFont::DemiBold);
    m_overallRow->setObjectName(u"queueOverall"_s);
    auto *overall = new QHBoxLayout(m_overallRow);
    overall->setContentsMargins(28, 0, 28, 12);
    overall->setSpacing(12);
    overall->addWidget(m_overall, 1);
    overall->addWidget(m_overallText);

    m_hint->setObjectName(u"queueEmptyHint"_s);
    m_hint->setSecondary(true);
    m_hint->setAlignment(Qt::AlignCenter);

    // Every row is QueueCard::kHeight tall; the factory makes bare cards and the binder fills the
    // card at a row index from the entry at that index.
    m_list = new OnDemandList(
        QueueCard::kHeight, [] { return new QueueCard; },
        [this](QWidget *row, int index) {
            static_cast<QueueCard *>(row)->refresh(*m_state.queue.entries[index],
                                                   m_state.queue.mode);
        });
    m_list->setObjectName(u"queueList"_s);
    m_list->setRowSpacing(6);
    m_list->setListMargins(QMargins(28, 0, 28, 20));
    m_area->addWidget(m_hint);
    m_area->addWidget(m_list);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    page->addWidget(m_overallRow);
    page->addWidget(m_area, 1);

    auto *observer = new StateObserver(state, this, [this] { refresh(); });
    // A running program's output and progress show only on its card.
    observer->setProgressRefresh([this](const AppEntry *reported) {
        // Finds the reported entry by pointer; rowAt gives a card only for rows the list has
        // built, so an entry out of view is skipped.
        const auto &entries = m_state.queue.entries;
        for (qsizetype index = 0; index < entries.size(); ++index) {
            if (entries[index].get() != reported)
                continue;
            if (auto *card = static_cast<QueueCard *>(m_list->rowAt(int(index))))
                card->refresh(*entries[index], m_state.queue.mode);
            return;
        }
    });
    refresh();
}

void QueuePage::refresh()
{
    refreshHeader();
    const bool empty = m_state.queue.entries.isEmpty();
    setShown(m_overallRow, !empty);
    if (!empty) {
        const int total = m_state.queue.total;
        // Guarded against a zero total: with index 3 of 8 the bar fills to 0.375 and the text
        // reads 3/8.
        m_overall->setFraction(total > 0 ? double(m_state.queue.index) / total : 0.0);
        setText(m_overallText,
                QString::number(m_state.queue.index) + u"/"_s + QString::number(total));
    }
    m_area->setCurrentWidget(empty ? static_cast<QWidget *>(m_hint) : m_list);
    refreshCards();
}

void QueuePage::refreshHeader()
{
    const bool removing = m_state.queue.mode == QueueMode::uninstall;
    m_header->setTitle(removing ? uitext::removalQueue : uitext::navQueue);
    QString subtitle;
    if (m_state.queue.entries.isEmpty()) {
        subtitle = uitext::queueNotStarted;
    } else if (m_state.queue.running) {
        // index counts processed programs from zero, so the one in progress is index + 1: with
        // index 2 of 5 the subtitle names program 3 of 5.
        subtitle = (removing ? uitext::queueVerbRemoving : uitext::queueVerbInstalling) + u" "_s
                   + QString::number(m_state.queue.index + 1) + uitext::queueOf
                   + QString::number(m_state.queue.total);
    } else {
        const auto count = [this](InstallStatus status) {
            return std::count_if(m_state.queue.entries.cbegin(), m_state.queue.entries.cend(),
                                 [status](const auto &entry) { return entry->status == status; });
        };
        subtitle = uitext::queueFinished.arg(count(InstallStatus::done))
                       .arg(count(InstallStatus::failed));
        // The unchecked count is appended only when it is above zero.
        if (const auto unchecked = count(InstallStatus::unchecked); unchecked > 0)
            subtitle += uitext::queueFinishedUnchecked.arg(unchecked);
    }
    m_header->setSubtitle(subtitle);
    // Disabled from AppState's own stop request, so that the install bar's button agrees.
    setShown(m_stop, m_state.queue.running);
    m_stop->setEnabled(!m_state.queue.stopRequested);
}

void QueuePage::refreshCards()
{
    QList<AppEntry *> queue;
    queue.reserve(m_state.queue.entries.size());
    for (const auto &entry : std::as_const(m_state.queue.entries))
        queue.append(entry.get());
    // Entries compare by pointer: the same run with new statuses keeps its scroll position, while
    // a different list of entries resets the list first.
    if (queue != m_shownQueue) {
        m_list->setCount(0); // another run: its first program at the top
        m_shownQueue = queue;
    }
    m_list->setCount(int(queue.size()));
}

bool QueuePage::showsOverall() const
{
    return m_overallRow->isVisibleTo(this);
}

QString QueuePage::hintText() const
{
    return m_area->currentWidget() == m_hint ? m_hint->text() : QString();
}

QList<QueueCard *> QueuePage::cards() const
{
    QList<QueueCard *> cards;
    // The cast holds because the list's factory makes only QueueCard rows.
    for (QWidget *row : m_list->liveRows())
        cards.append(static_cast<QueueCard *>(row));
    return cards;
}

} // namespace tolvane
