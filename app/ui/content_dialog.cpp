/*
 * Builds a dialog drawn inside the window. A full-window overlay paints smoke over its top-level
 * window and centres a rounded card holding the title, a body layout and a footer row of buttons.
 * An event filter on the window keeps the overlay the window's size. The overlay takes every mouse
 * press and keeps Tab, Escape and Enter inside the card. open() fits the card to its text, covers
 * the window and places focus. done() emits finished once and closes the dialog, and
 * WA_DeleteOnClose then deletes it.
 */
#include "ui/content_dialog.h"

#include "ui/text_label.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The card: rounded, in the card colour, with the button row on a slightly different footer.
class DialogCard : public QWidget
{
public:
    // The constructor sets this. While it is null, paintEvent draws the plain card with no footer
    // band.
    QWidget *footer = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel pen on whole pixels inside the widget rather than
        // cut at its edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme().cardBorder, 1));
        painter.setBrush(theme().card);
        painter.drawRoundedRect(box, 8, 8);
        if (footer) {
            // Clipping to the card's rounded shape keeps the footer fill off the card's rounded
            // bottom corners.
            QPainterPath clip;
            clip.addRoundedRect(box, 8, 8);
            painter.setClipPath(clip);
            painter.fillRect(QRectF(0, footer->y(), width(), height() - footer->y()),
                             theme().window);
            painter.setClipping(false);
            painter.setPen(QPen(theme().cardBorder, 1));
            // The +0.5 puts the separator on the footer's top pixel row instead of blurring it
            // over two.
            painter.drawLine(QPointF(0, footer->y() + 0.5), QPointF(width(), footer->y() + 0.5));
            painter.setBrush(Qt::NoBrush);
            // The outline is drawn again where the footer fill covered its inner half.
            painter.drawRoundedRect(box, 8, 8);
        }
    }
};

} // namespace

// The dialog is parented to the anchor's top-level window, so setGeometry(parentWidget()->rect())
// covers the whole window.
ContentDialog::ContentDialog(QWidget *anchor, const QString &title)
    : QWidget(anchor->window())
    , m_card(new DialogCard)
    , m_title(new TextLabel(title))
    , m_body(new QVBoxLayout)
    , m_buttons(new QHBoxLayout)
{
    setObjectName(u"contentDialog"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    hide();

    m_title->setObjectName(u"dialogTitle"_s);
    m_title->setPixelFont(20, QFont::DemiBold);
    m_title->setWordWrap(true);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(24, 24, 24, 20);
    content->setSpacing(12);
    content->addWidget(m_title);
    m_body->setSpacing(8);
    content->addLayout(m_body, 1);

    auto *footer = new QWidget;
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(24, 20, 24, 20);
    footerLayout->addLayout(m_buttons);
    m_buttons->setSpacing(8);
    // The card uses the footer's y position to know where the footer band starts.
    static_cast<DialogCard *>(m_card)->footer = footer;

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addLayout(content, 1);
    cardLayout->addWidget(footer);
    // This is the starting minimum width; fitCardToText only ever raises it.
    m_card->setMinimumWidth(320);
    m_card->setMaximumWidth(548);

    auto *center = new QVBoxLayout(this);
    center->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_card);
    row->addStretch(1);
    center->addLayout(row);
    center->addStretch(1);

    // Resizes of the window reach eventFilter, which keeps the smoke covering the window.
    parentWidget()->installEventFilter(this);
}

QString ContentDialog::title() const
{
    return m_title->text();
}

void ContentDialog::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ContentDialog::setMaximumContentSize(int width, int height)
{
    m_card->setMaximumWidth(width);
    m_card->setMaximumHeight(height);
}

QPushButton *ContentDialog::addButton(const QString &text, ButtonRole role)
{
    auto *button = new QPushButton(text);
    button->setMinimumWidth(96);
    if (role == ButtonRole::Primary)
        button->setProperty("primary", true);
    if (role == ButtonRole::Danger)
        button->setProperty("danger", true);
    // The first Primary or Danger button becomes the Enter default, unless a default is already
    // set. Standard buttons never do, and setDefaultButton can replace the choice later.
    if (role != ButtonRole::Standard && !m_default)
        m_default = button;
    // Every button has stretch 1, so the buttons share the row's spare width equally.
    m_buttons->addWidget(button, 1);
    return button;
}

void ContentDialog::setDefaultButton(QPushButton *button)
{
    m_default = button;
}

void ContentDialog::fitCardToText()
{
    // A wrapped label asks only for a narrow width, so the card would wrap a title or a line
    // long before reaching its maximum width.
    constexpr int kSideMargins = 2 * 24 + 2;
    // The width wanted is the content's 24-pixel margins on both sides plus 2 pixels.
    int widest = 0;
    const QList<QLabel *> labels = m_card->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->wordWrap() || label->isHidden())
            continue;
        const QFontMetrics metrics(label->font());
        for (const QString &line : label->text().split(u'\n')) {
            // Each hard line is measured unwrapped. A 400-pixel line asks for 450, capped at the
            // card's maximum width (548 unless setMaximumContentSize changed it).
            widest = qMax(widest, metrics.horizontalAdvance(line));
        }
    }
    const int width = qMin(widest + kSideMargins, m_card->maximumWidth());
    // The card only ever widens; a minimum already wider than the text is kept.
    if (width > m_card->minimumWidth())
        m_card->setMinimumWidth(width);
}

void ContentDialog::open()
{
    fitCardToText();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // The initial-focus widget is used only if it still exists and is among the card's focusable
    // controls. Otherwise focus goes to the first control, or to the dialog itself so that Escape
    // and Enter still reach keyPressEvent.
    const QList<QWidget *> controls = focusableControls();
    if (m_initialFocus && controls.contains(m_initialFocus.data()))
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    else if (!controls.isEmpty())
        controls.first()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ContentDialog::done(bool accepted)
{
    // Later calls return at once, so finished is emitted once even when several paths end the
    // dialog.
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(accepted);
    close();
}

bool ContentDialog::isOutsideCard(const QPoint &position) const
{
    // The card's geometry is in the dialog's coordinates, because the dialog is its parent.
    return !m_card->geometry().contains(position);
}

void ContentDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().smoke);
}

void ContentDialog::mousePressEvent(QMouseEvent *event)
{
    // The smoke takes every click on the window while the dialog is open.
    event->accept();
    // Presses on the card's empty areas also propagate up to here; the outside test keeps them
    // from closing the dialog.
    if (m_closesOnOutsideClick && isOutsideCard(event->position().toPoint()))
        done(false);
}

void ContentDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled default does nothing, and Enter is consumed either way.
        if (m_default && m_default->isEnabled())
            m_default->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QList<QWidget *> ContentDialog::focusableControls() const
{
    QList<QWidget *> controls;
    const QList<QWidget *> children = m_card->findChildren<QWidget *>();
    for (QWidget *child : children) {
        // Only enabled widgets that take Tab focus and have no focus proxy count. Visibility is
        // checked against the card only once the dialog is shown; before that, no visibility check
        // is made.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled()
            && (child->isVisibleTo(m_card) || !isVisible()) && !child->focusProxy()) {
            controls.append(child);
        }
    }
    return controls;
}

// Tab and Backtab move among the card's controls only, never to the window beneath.
bool ContentDialog::focusNextPrevChild(bool next)
{
    const QList<QWidget *> controls = focusableControls();
    if (controls.isEmpty())
        return true;
    qsizetype index = controls.indexOf(focusWidget());
    // Focus wraps both ways. With 3 controls, Tab from index 2 gives (2+1)%3 = 0, and Backtab from
    // 0 gives (0+2)%3 = 2. Focus outside the list goes to the first control.
    index = index < 0 ? 0 : (index + (next ? 1 : controls.size() - 1)) % controls.size();
    controls[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true even when there are no controls keeps focus from leaving the dialog.
    return true;
}

bool ContentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The window's resizes are followed so the smoke keeps covering it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvane
