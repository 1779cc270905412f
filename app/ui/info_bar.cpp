/*
 * Builds an error information bar. A 16-pixel error glyph sits at the top of a row, beside a text
 * column with a semi-bold title over a wrapping message. Optional push buttons are appended to the
 * end of the same row. paintEvent draws the rounded fill and border behind everything, and the
 * glyph widget paints itself in the theme's error colour.
 */
#include "ui/info_bar.h"

#include "ui/glyph.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

class ErrorGlyph : public QWidget
{
public:
    ErrorGlyph() { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is read from the theme at each paint.
        paintGlyph(painter, rect(), 0xEB90, theme().errorGlyph);
    }
};

} // namespace

InfoBar::InfoBar(const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_title(new TextLabel(title))
    , m_message(new TextLabel(message))
{
    m_title->setObjectName(u"infoBarTitle"_s);
    m_title->setPixelFont(kBodySize, QFont::DemiBold);
    m_message->setObjectName(u"infoBarMessage"_s);
    m_message->setPixelFont(kBodySize);
    m_message->setWordWrap(true);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_message);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    // Top alignment keeps the glyph beside the title when the message wraps onto several lines.
    row->addWidget(new ErrorGlyph, 0, Qt::AlignTop);
    // Stretch 1 gives the text the row's spare width, which pushes any buttons to the end.
    row->addLayout(text, 1);
}

void InfoBar::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString InfoBar::title() const
{
    return m_title->text();
}

QString InfoBar::message() const
{
    return m_message->text();
}

QPushButton *InfoBar::addAction(const QString &text)
{
    // Later calls return the first button and ignore their text.
    if (!m_action) {
        m_action = new QPushButton(text);
        // The row made in the constructor is the widget's layout, so buttons land after the text.
        static_cast<QHBoxLayout *>(layout())->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    return m_action;
}

QPushButton *InfoBar::addSecondAction(const QString &text)
{
    auto *button = new QPushButton(text);
    // This button is not remembered; each call appends another button after those already there.
    static_cast<QHBoxLayout *>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void InfoBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme().errorBarBorder, 1));
    painter.setBrush(theme().errorBarFill);
    // The half-pixel inset keeps the 1-pixel border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace tolvane
