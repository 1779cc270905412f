/*
 * Lays out one checkable QToolButton per categoryIcons entry in a grid of nine columns. Each
 * button is tagged with its key in the "iconKey" property. setChosen presses exactly the buttons
 * whose key matches, so an unknown key leaves none pressed. A click first restores the pressed
 * state of the current choice and then hands the key to the callback. Only a later setChosen from
 * the owner moves the selection.
 */
#include "ui/categories/icon_picker.h"

#include "ui/category_icons.h"
#include "ui/glyph.h"

#include <QGridLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kColumns = 9;

} // namespace

IconPicker::IconPicker(const QString &chosen, std::function<void(const QString &)> onPick,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"iconPicker"_s);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (const CategoryIcon &icon : categoryIcons) {
        auto *button = new QToolButton;
        const QString key = icon.key.toString();
        button->setObjectName(u"iconButton_"_s + key);
        button->setCheckable(true);
        button->setIcon(glyphIcon(icon.glyph));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(36, 32);
        button->setProperty("iconKey", key);
        connect(button, &QToolButton::clicked, this, [this, key, onPick] {
            // A toggle button would unpress itself on a second press: the chosen one stays.
            setChosen(m_chosen);
            if (onPick)
                onPick(key);
        });
        const int index = int(m_buttons.size());
        // The 25 icons fill two rows of nine and a last row of seven. For example, index 10 goes
        // to row 1, column 1.
        grid->addWidget(button, index / kColumns, index % kColumns);
        m_buttons.append(button);
    }
    // The stretch column after the last one keeps the buttons packed at the start instead of
    // spread across the width.
    grid->setColumnStretch(kColumns, 1);
    setChosen(chosen);
}

void IconPicker::setChosen(const QString &key)
{
    m_chosen = key;
    for (QToolButton *button : std::as_const(m_buttons)) {
        button->setChecked(button->property("iconKey").toString() == key);
    }
}

QToolButton *IconPicker::buttonFor(const QString &key) const
{
    // A linear search; it returns nullptr for a key no button carries.
    for (QToolButton *button : m_buttons) {
        if (button->property("iconKey").toString() == key)
            return button;
    }
    return nullptr;
}

} // namespace tolvane
