/*
 * Paints the closed combo box with its current text passed through inOwnDirection, and gives the
 * pop-up rows the same treatment through a delegate installed in the constructor. The style's
 * arrow sub-control is not drawn; a 12-pixel glyph is centred where the arrow would have been.
 */
#include "ui/combo_box.h"

#include "ui/glyph.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QStylePainter>
#include <QStyledItemDelegate>

namespace tolvane {

namespace {

class OwnDirectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base delegate fills in the row's text first, so this wraps exactly what would have
        // been drawn.
        option->text = inOwnDirection(option->text);
    }
};

constexpr int kChevronSize = 12;

} // namespace

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new OwnDirectionDelegate(this));
}

void ComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = inOwnDirection(option.currentText);
    // The arrow's rectangle is taken while the option still lists the arrow among its
    // sub-controls.
    const QRect arrow
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // With the arrow bit cleared, the style draws only the frame, and the label is drawn on top of
    // it.
    option.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // This is a square centred on the arrow. An arrow centred at (100, 10) gives a 12×12 square
    // starting at (94, 4).
    const QRect chevron(arrow.center() - QPoint(kChevronSize / 2, kChevronSize / 2),
                        QSize(kChevronSize, kChevronSize));
    // The colour is read from the theme at each paint, so a disabled box shows a disabled glyph.
    paintGlyph(painter, chevron, 0xE70D,
               isEnabled() ? theme().secondaryText : theme().disabledText);
}

} // namespace tolvane
