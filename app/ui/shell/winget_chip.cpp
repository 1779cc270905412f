/*
 * Shows one line of AppState's winget status in a card-painted chip, with a busy ring or a glyph
 * before it. It emits activated on a left click released inside it, or on Space, Return or Enter.
 * The owner must call refresh whenever the state changes; the chip keeps no state beyond its three
 * child widgets. textFor is static, so the same line can be built without a chip.
 */
#include "ui/shell/winget_chip.h"

#include "state/app_state.h"
#include "ui/glyph.h"
#include "ui/progress_ring.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tolvane {

// The ring, symbol and text start without a parent; the layout below reparents them to the chip.
WingetChip::WingetChip(QWidget *parent)
    : QWidget(parent)
    , m_ring(new ProgressRing(14))
    , m_symbol(new GlyphWidget(0xEC61, 14, GlyphTint::Text))
    , m_text(new TextLabel)
{
    setObjectName(u"wingetChip"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(uitext::systemCheck);
    m_text->setObjectName(u"wingetChipText"_s);
    m_text->setPixelFont(kCaptionSize);
    m_text->setElided(true);
    m_symbol->setObjectName(u"wingetChipSymbol"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    row->addWidget(m_ring);
    row->addWidget(m_symbol);
    // Only the text stretches, and it elides, so a long version shortens the text instead of
    // widening the chip.
    row->addWidget(m_text, 1);
}

QString WingetChip::textFor(const AppState &state)
{
    // While initializing, this text is used whatever the other flags say.
    if (state.initializing)
        return uitext::locatingWinget;
    if (state.wingetFound) {
        // A found winget with no known version still gets the prefix and the administrator part,
        // with nothing between them.
        return uitext::chipWingetPrefix + state.winget.version().value_or(QString())
               + (state.elevated ? uitext::chipAdmin : uitext::chipNoAdmin);
    }
    return uitext::chipWingetMissing;
}

void WingetChip::refresh(const AppState &state)
{
    m_text->setText(textFor(state));
    // The accessible name follows the visible text, so a screen reader reads the same status.
    setAccessibleName(textFor(state));
    setAccessibleDescription(uitext::systemCheck);
    // The ring and the symbol never show together: the ring while initializing, the symbol
    // otherwise.
    m_ring->setVisible(state.initializing);
    m_symbol->setVisible(!state.initializing);
    // The glyph and colour are set even while the symbol is hidden, so they are already right when
    // initializing ends.
    if (state.wingetFound) {
        m_symbol->setGlyph(0xEC61);
        m_symbol->setColor(QColor(0x107C10));
    } else {
        m_symbol->setGlyph(0xEB90);
        m_symbol->setColor(QColor(0xC42B1C));
    }
}

QString WingetChip::text() const
{
    return m_text->text();
}

bool WingetChip::isBusy() const
{
    return !m_ring->isHidden();
}

void WingetChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release, and only if the pointer is still inside, so a press dragged off the chip
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void WingetChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        // Activating keys are consumed; any other key goes on to QWidget.
        Q_EMIT activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WingetChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The chip paints only its card; the children paint themselves on top of it.
    paintCard(painter, rect(), 6);
}

} // namespace tolvane
