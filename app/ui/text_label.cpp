/*
 * Paints a QLabel's plain text itself so that direction and alignment can follow the text, not
 * only the widget. The direction comes from a fixed setting, then from the text's content if
 * asked, and otherwise from the widget's layout direction. The free helpers detect direction by
 * Hebrew letters and draw elided single lines for other widgets' painting. Elision applies only
 * without word wrap; then the minimum width shrinks to one ellipsis.
 */
#include "ui/text_label.h"

#include "ui/theme.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tolvane {

Qt::LayoutDirection dirOf(const QString &text)
{
    // A single character from the Hebrew block makes the whole text right to left, so mixed text
    // such as "winget שלום" counts as right to left.
    static const QRegularExpression hebrew(u"[\u0590-\u05FF]"_s);
    return text.contains(hebrew) ? Qt::RightToLeft : Qt::LeftToRight;
}

QString inOwnDirection(const QString &text)
{
    // Wraps the text in the directional embedding chosen from its detected direction and closes
    // it, so it keeps that direction inside surrounding text of the other direction.
    const QChar embedding = dirOf(text) == Qt::RightToLeft ? QChar(0x202B) : QChar(0x202A);
    return embedding + text + QChar(0x202C);
}

Qt::Alignment leadingAlignment(Qt::LayoutDirection direction)
{
    // AlignAbsolute stops Qt from mirroring AlignLeft and AlignRight in a right-to-left widget, so
    // these flags name the physical side.
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

void drawTextLine(QPainter &painter, const QRect &rect, const QString &text,
                  Qt::LayoutDirection alignTo, Qt::LayoutDirection direction)
{
    // alignTo picks the side and direction the text's own order. They can differ, as for a
    // left-to-right path aligned to a right-to-left interface's start.
    const int flags
        = int(leadingAlignment(alignTo)) | Qt::AlignVCenter
          | (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    // The text is measured for elision with the painter's font, not the widget's.
    painter.drawText(rect, flags,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}

TextLabel::TextLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Plain text only, so markup in the text shows exactly as written.
    setTextFormat(Qt::PlainText);
}

void TextLabel::setDirectionByContent(bool byContent)
{
    m_byContent = byContent;
    update();
}

void TextLabel::setTextDirection(Qt::LayoutDirection direction)
{
    m_fixed = direction;
    update();
}

Qt::LayoutDirection TextLabel::textDirection() const
{
    if (m_fixed)
        return *m_fixed;
    return m_byContent ? dirOf(text()) : layoutDirection();
}

void TextLabel::setAlignToInterface(bool toInterface)
{
    m_alignToInterface = toInterface;
    update();
}

void TextLabel::setElided(bool elided)
{
    m_elided = elided;
    // Elision changes the minimum size hint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString TextLabel::shownText() const
{
    // Word-wrapped text is never elided; it wraps instead.
    if (!m_elided || wordWrap())
        return text();
    // Elided to contentsRect's width on every paint, so a resize shows more or less of the text.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TextLabel::setPixelFont(double pixels, QFont::Weight weight)
{
    setFont(uiFont(pixels, weight));
}

void TextLabel::setSecondary(bool secondary)
{
    m_secondary = secondary;
    update();
}

QSize TextLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (m_elided && !wordWrap())
        size.setWidth(fontMetrics().horizontalAdvance(u"…"_s) + margin() * 2);
    return size;
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Qt::LayoutDirection direction = textDirection();
    // Vertical placement as the label's alignment says; horizontal always at the start side of
    // the paragraph's own direction.
    int flags = leadingAlignment(m_alignToInterface ? layoutDirection() : direction)
                | (alignment() & Qt::AlignVertical_Mask);
    // With no vertical alignment given, the text is centred vertically.
    if (!(alignment() & Qt::AlignVertical_Mask))
        flags |= Qt::AlignVCenter;
    // A horizontal centre in the label's alignment replaces the start-side alignment.
    if (alignment() & Qt::AlignHCenter)
        flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
    flags |= direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    // Wrapped text is drawn whole, since shownText elides only without wrap.
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    QColor color
        = palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole());
    // The secondary colour replaces the palette's only while enabled; a disabled label keeps the
    // palette's disabled colour.
    if (m_secondary && isEnabled())
        color = theme().secondaryText;
    painter.setPen(color);
    painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), flags,
                     shownText());
}

void TextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The direction is read at paint time, so a change of layout direction needs only a repaint.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

} // namespace tolvane
