#include "ui/log/log_page.h"

#include "launcher/explorer_open.h"
#include "state/app_state.h"
#include "ui/page_header.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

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

// The plain-text layout takes one alignment for the whole document, so the list is a rich-text
// control, whose layout aligns each block by the block's own format.
QTextBlockFormat formatFor(const QString &line)
{
    const Qt::LayoutDirection direction = dirOf(line);
    QTextBlockFormat format;
    format.setLayoutDirection(direction);
    format.setAlignment(leadingAlignment(direction));
    return format;
}

// A message with line feeds stays one entry: its breaks become line breaks inside the block.
QString blockText(const QString &line)
{
    QString text = line;
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

LogPage::LogPage(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_list(new QTextEdit)
{
    setObjectName(u"logPage"_s);
    auto *copy = new QPushButton(uitext::copy);
    copy->setObjectName(u"copyLogButton"_s);
    auto *open = new QPushButton(uitext::openFolder);
    open->setObjectName(u"openLogFolderButton"_s);
    connect(copy, &QPushButton::clicked, this, &LogPage::copyLog);
    connect(open, &QPushButton::clicked, this, &LogPage::openLogFolder);
    m_header = new PageHeader2(uitext::logTitle, state.logFile, {copy, open});
    // A path reads left to right, at the start side of the header.
    m_header->subtitleLabel()->setTextDirection(Qt::LeftToRight);
    m_header->subtitleLabel()->setAlignToInterface(true);

    m_list->setObjectName(u"logList"_s);
    m_list->setReadOnly(true);
    m_list->setAcceptRichText(false);
    m_list->setLayoutDirection(Qt::LeftToRight);
    m_list->setFont(monoFont(12.5));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setLineWrapMode(QTextEdit::WidgetWidth);
    m_list->setUndoRedoEnabled(false);

    auto *frame = new CardFrame;
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(8, 8, 4, 8);
    inFrame->addWidget(m_list);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    auto *framed = new QVBoxLayout;
    framed->setContentsMargins(28, 0, 28, 20);
    framed->addWidget(frame);
    page->addLayout(framed, 1);

    connect(&state, &AppState::logged, this, [this] { ++m_loggedSince; });
    new StateObserver(
        state, this, [this] { refresh(); }, true);
    refresh();
}

void LogPage::refresh()
{
    m_header->setSubtitle(m_state.logFile);
    const QStringList &lines = m_state.logLines;
    const qsizetype added = std::exchange(m_loggedSince, 0);
    // What the log did since the last refresh: `added` lines at its end and, when it reached
    // its limit, whole lines dropped at its start.
    const qsizetype dropped = m_shown + added - lines.size();
    QScrollBar *scroll = m_list->verticalScrollBar();
    const bool atBottom = scroll->value() == scroll->maximum();
    if (dropped < 0 || dropped > m_shown || added > lines.size()) {
        rebuild();
    } else if (dropped > 0 || added > 0) {
        QTextCursor cursor(m_list->document());
        cursor.beginEditBlock();
        if (dropped == m_shown) {
            cursor.select(QTextCursor::Document);
            cursor.removeSelectedText();
            m_shown = 0;
        } else if (dropped > 0) {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(dropped));
            cursor.removeSelectedText();
            cursor.setBlockFormat(formatFor(m_list->document()->firstBlock().text()));
            m_shown -= dropped;
        }
        cursor.endEditBlock();
        for (qsizetype i = lines.size() - added; i < lines.size(); ++i) {
            appendLine(lines[i]);
        }
    }
    if (atBottom)
        scroll->setValue(scroll->maximum());
}

void LogPage::rebuild()
{
    m_list->clear();
    m_shown = 0;
    for (const QString &line : m_state.logLines) {
        appendLine(line);
    }
}

void LogPage::appendLine(const QString &line)
{
    QTextCursor cursor(m_list->document());
    cursor.movePosition(QTextCursor::End);
    if (m_shown == 0)
        cursor.setBlockFormat(formatFor(line));
    else
        cursor.insertBlock(formatFor(line));
    cursor.insertText(blockText(line));
    ++m_shown;
}

void LogPage::copyLog()
{
    QGuiApplication::clipboard()->setText(m_state.logLines.join(u'\n'));
}

void LogPage::openLogFolder()
{
    showFileInFolder(m_state.logFile);
}

QStringList LogPage::shownLines() const
{
    QStringList lines;
    if (m_shown == 0)
        return lines;
    for (QTextBlock block = m_list->document()->firstBlock(); block.isValid();
         block = block.next()) {
        lines.append(block.text().replace(QChar::LineSeparator, u'\n'));
    }
    return lines;
}

Qt::LayoutDirection LogPage::lineDirection(int index) const
{
    return m_list->document()->findBlockByNumber(index).blockFormat().layoutDirection();
}

Qt::Alignment LogPage::lineAlignment(int index) const
{
    return m_list->document()->findBlockByNumber(index).blockFormat().alignment();
}

void LogPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The newest line is in view when the page opens.
    QScrollBar *scroll = m_list->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

} // namespace tolvane
