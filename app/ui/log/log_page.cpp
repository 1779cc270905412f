#include "ui/log/log_page.h"

#include "launcher/explorer_open.h"
#include "state/app_state.h"
#include "ui/log/log_line_delegate.h"
#include "ui/log/log_lines_model.h"
#include "ui/page_header.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The framed box around the list: card colour, border, radius 8.
class CardFrame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCard(painter, rect());
    }
};

} // namespace

LogPage::LogPage(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_lines(new LogLinesModel(state, this))
    , m_list(new QListView)
{
    setObjectName(u"logPage"_s);
    auto *copy = new QPushButton(uitext::copy);
    copy->setObjectName(u"copyLogButton"_s);
    auto *open = new QPushButton(uitext::openFolder);
    open->setObjectName(u"openLogFolderButton"_s);
    connect(copy, &QPushButton::clicked, this, &LogPage::copyLog);
    connect(open, &QPushButton::clicked, this, &LogPage::openLogFolder);
    m_header = new PageHeader(uitext::logTitle, state.logFile, {copy, open});
    // A path reads left to right, at the start side of the header.
    m_header->subtitleLabel()->setTextDirection(Qt::LeftToRight);
    m_header->subtitleLabel()->setAlignToInterface(true);

    m_list->setObjectName(u"logList"_s);
    m_list->setModel(m_lines);
    m_list->setItemDelegate(new LogLineDelegate(m_list));
    m_list->setLayoutDirection(Qt::LeftToRight);
    m_list->setFont(monoFont(12.5));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWordWrap(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *copySelected = new QAction(uitext::copy, m_list);
    copySelected->setShortcut(QKeySequence::Copy);
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    connect(copySelected, &QAction::triggered, this, &LogPage::copySelectedLines);
    m_list->addAction(copySelected);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Anchored at the bottom: while the newest line is in view, the lines that come after it
    // are scrolled into view too; once the user scrolls away the list stays where they left it.
    QScrollBar *scroll = m_list->verticalScrollBar();
    connect(scroll, &QScrollBar::valueChanged, this,
            [this, scroll](int value) { m_followNewest = value == scroll->maximum(); });
    connect(scroll, &QScrollBar::rangeChanged, this, [this, scroll](int, int maximum) {
        if (m_followNewest)
            scroll->setValue(maximum);
    });

    auto *frame = new CardFrame;
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(8, 12, 4, 12);
    inFrame->addWidget(m_list);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    auto *framed = new QVBoxLayout;
    framed->setContentsMargins(28, 0, 28, 20);
    framed->addWidget(frame);
    page->addLayout(framed, 1);

    // Lines that log() adds without an announcement show up too. While a queue runs (a streamed
    // install logs every output line) the list catches up ten times a second: laid out and
    // painted on every frame, it would take a large share of the window's time, and a log read
    // by a person gains nothing from the faster pace.
    auto *observer = new StateObserver(
        state, this, [this] { refresh(); }, true);
    observer->setIntervalWhileQueueRuns(100);
}

void LogPage::refresh()
{
    m_header->setSubtitle(m_state.logFile);
    m_lines->catchUp();
}

void LogPage::copyLog()
{
    QGuiApplication::clipboard()->setText(m_state.logLines.join(u'\n'));
}

void LogPage::copySelectedLines()
{
    QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end());
    QStringList lines;
    for (const QModelIndex &index : std::as_const(selected))
        lines.append(index.data().toString());
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void LogPage::openLogFolder()
{
    showFileInFolder(m_state.logFile);
}

QStringList LogPage::shownLines() const
{
    QStringList lines;
    for (int row = 0; row < m_lines->rowCount(); ++row)
        lines.append(m_lines->index(row).data().toString());
    return lines;
}

Qt::LayoutDirection LogPage::lineDirection(int index) const
{
    return m_lines->index(index).data(LogLinesModel::DirectionRole).value<Qt::LayoutDirection>();
}

Qt::Alignment LogPage::lineAlignment(int index) const
{
    return Qt::Alignment(m_lines->index(index).data(Qt::TextAlignmentRole).toInt())
           & Qt::AlignHorizontal_Mask;
}

void LogPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The newest line is in view when the page opens.
    m_list->scrollToBottom();
    m_followNewest = true;
}

} // namespace tolvane
