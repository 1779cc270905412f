/*
 * Lays out and paints one queue card by hand. parts() computes each piece's place from the start
 * side, visual() mirrors it for right-to-left, and paintEvent and placeChildren both use those
 * places, so the drawn texts line up with the avatar and pill widgets. refresh() copies the entry
 * into members and either places and repaints the whole card or repaints only the status line or
 * bar. One timer, running only while the card is visible and installing, advances m_step, which
 * drives both the ring's angle and the indeterminate bar's phase.
 */
#include "ui/queue/queue_card.h"

#include "state/app_entry.h"
#include "ui/app_avatar.h"
#include "ui/progress_line.h"
#include "ui/progress_ring.h"
#include "ui/queue/queue_texts.h"
#include "ui/queue/status_icon.h"
#include "ui/queue_status_pill.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QPainter>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kAvatarSize = 32;
constexpr int kIconSize = 18;
constexpr int kPadding = 14;
constexpr int kGap = 12;
constexpr int kBarThickness = 4;
constexpr int kBarGap = 8;

// Built once and copied out, so every paint and measurement uses the same font.
QFont nameFont()
{
    static const QFont font = uiFont(kBodySize);
    return font;
}

QFont captionFont()
{
    static const QFont font = uiFont(kCaptionSize);
    return font;
}

// `rect`, given from the start side of the interface, where it lies in a card of `width`.
QRect visual(const QRect &rect, int width, Qt::LayoutDirection direction)
{
    if (direction == Qt::LeftToRight)
        return rect;
    // Mirrored across the card: with width 600, a rect at x 14 and width 18 moves to x 568.
    return {width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height()};
}

} // namespace

QueueCard::QueueCard(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new AppAvatar(QString(), kAvatarSize, this))
    , m_pill(new QueueStatusPill(this))
{
    setObjectName(u"queueCard"_s);
    setFixedHeight(kHeight);
}

void QueueCard::refresh(const AppEntry &entry, QueueMode queueMode)
{
    m_avatar->setText(entry.name);
    const QSize pillSize = m_pill->sizeHint();
    // Pill size and visibility are read before setEntry and compared after it: a change moves
    // where the texts end, so the whole card is placed again.
    const bool pillShown = m_pill->isVisibleTo(this);
    m_pill->setEntry(entry, queueMode);
    const QString exitCode
        = entry.exitCode ? uitext::exitCodePrefix + QString::number(*entry.exitCode) : QString();
    // While a program streams, only its status line and its bar change: only they are
    // repainted.
    const bool whole = exitCode != m_exitCode || entry.status != m_status || entry.name != m_name
                       || pillSize != m_pill->sizeHint() || pillShown != m_pill->isVisibleTo(this);
    const bool line = entry.statusText != m_statusText;
    const bool bar = entry.progress != m_progress;
    m_name = entry.name;
    m_statusText = entry.statusText;
    m_exitCode = exitCode;
    m_status = entry.status;
    m_progress = entry.progress;
    // A whole refresh also starts or stops the timer, since only an installing entry turns its
    // ring.
    if (whole) {
        placeChildren();
        updateTimer();
        update();
        return;
    }
    // Otherwise only the changed rectangles are repainted, mirrored to where they lie on screen.
    const Parts at = parts();
    if (line)
        update(visual(at.text, width(), layoutDirection()));
    if (bar)
        update(visual(at.bar, width(), layoutDirection()));
}

std::optional<Glyph> QueueCard::shownGlyph() const
{
    return statusIcon(m_status).glyph;
}

Qt::LayoutDirection QueueCard::nameDirection() const
{
    return dirOf(m_name);
}

QString QueueCard::shownStatusText() const
{
    const QFontMetrics metrics(captionFont());
    return metrics.elidedText(m_statusText, Qt::ElideRight, parts().text.width());
}

QueueCard::Parts QueueCard::parts() const
{
    // From the start side: icon, avatar, the texts taking the rest, exit code, label; the bar
    // under them across the card.
    const int rowTop = kPadding - 4;
    // At the card's height of 76: rowTop 10, rowHeight 44, middle 32, so the icon sits at y 23;
    // the bar takes y 62 to 65.
    const int rowHeight = height() - rowTop - kPadding + 4 - kBarThickness - kBarGap;
    const int middle = rowTop + rowHeight / 2;
    Parts parts;
    parts.icon = QRect(kPadding, middle - kIconSize / 2, kIconSize, kIconSize);
    const int avatarEnd = parts.icon.right() + 1 + kGap + m_avatar->width();
    // Room for the pill is kept only while it is shown; with it hidden and width 600, the texts
    // may run to x 586.
    const int pillStart
        = width() - kPadding - (m_pill->isVisibleTo(this) ? m_pill->sizeHint().width() + kGap : 0);
    int textEnd = pillStart;
    if (!m_exitCode.isEmpty()) {
        // A little room over the measured width: the painter's shaping of the mixed-direction
        // text may come out a pixel or two wider.
        const int codeWidth = QFontMetrics(captionFont()).horizontalAdvance(m_exitCode) + 4;
        parts.exitCode = QRect(pillStart - codeWidth, rowTop, codeWidth, rowHeight);
        textEnd = parts.exitCode.left() - kGap;
    }
    // Clamped at zero so a narrow card gives an empty text area, not a negative width.
    parts.text = QRect(avatarEnd + kGap, rowTop, qMax(0, textEnd - avatarEnd - kGap), rowHeight);
    parts.bar = QRect(kPadding, height() - kPadding + 4 - kBarThickness, width() - 2 * kPadding,
                      kBarThickness);
    return parts;
}

void QueueCard::placeChildren()
{
    const Qt::LayoutDirection direction = layoutDirection();
    const Parts at = parts();
    const QSize avatar = m_avatar->size();
    // Just past the icon and one gap, the same start parts() takes for the texts, centred on the
    // icon's middle.
    const QRect avatarRect(at.icon.right() + 1 + kGap, at.icon.center().y() - avatar.height() / 2,
                           avatar.width(), avatar.height());
    m_avatar->setGeometry(visual(avatarRect, width(), direction));
    const QSize pill = m_pill->sizeHint();
    const QRect pillRect(width() - kPadding - pill.width(),
                         at.icon.center().y() - pill.height() / 2 + 1, pill.width(), pill.height());
    m_pill->setGeometry(visual(pillRect, width(), direction));
}

void QueueCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect());

    const Qt::LayoutDirection direction = layoutDirection();
    const Parts at = parts();
    const QRect icon = visual(at.icon, width(), direction);
    // An installing entry shows the ring; statusIcon gives every other status a glyph, which is
    // what makes the dereference below sound.
    if (showsRing()) {
        paintRing(painter, QRectF(icon), (m_step * kRingStepDegrees) % 360);
    } else {
        const StatusIconLook look = statusIcon(m_status);
        paintGlyph(painter, QRectF(icon), *look.glyph, look.color);
    }

    const QRect text = visual(at.text, width(), direction);
    const int half = text.height() / 2;
    painter.setFont(nameFont());
    painter.setPen(theme().text);
    // Name in the top half, status line in the bottom half, each placed by its own text's
    // direction.
    drawTextLine(painter, QRect(text.x(), text.y(), text.width(), half), m_name, direction,
                 dirOf(m_name));
    painter.setFont(captionFont());
    painter.setPen(theme().secondaryText);
    drawTextLine(painter, QRect(text.x(), text.y() + half, text.width(), text.height() - half),
                 m_statusText, direction, dirOf(m_statusText));
    if (!m_exitCode.isEmpty())
        drawTextLine(painter, visual(at.exitCode, width(), direction), m_exitCode, direction,
                     dirOf(m_exitCode));

    if (showsBar()) {
        // The phase matters only while m_progress is none; a known fraction is drawn as a fill.
        paintProgressLine(painter, QRectF(visual(at.bar, width(), direction)), m_progress,
                          m_step % kProgressLinePhases, direction);
    }
}

void QueueCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// While the program runs, the ring turns and a bar without progress sweeps: only their
// places are repainted.
void QueueCard::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    ++m_step;
    const Parts at = parts();
    update(visual(at.icon, width(), layoutDirection()));
    // A bar with a known fraction does not move, so only an indeterminate one is repainted.
    if (!m_progress)
        update(visual(at.bar, width(), layoutDirection()));
}

void QueueCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void QueueCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void QueueCard::updateTimer()
{
    // isVisible keeps a hidden card's timer stopped even when refresh() sees an installing entry.
    if (showsRing() && isVisible())
        m_timer.start(kRingStepMs, this);
    else
        m_timer.stop();
}

} // namespace tolvane
