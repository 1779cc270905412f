/*
 * Builds the category editor on ContentDialog: a name field and an IconPicker. The picked icon key
 * is kept in m_icon until confirm writes name and icon to AppState. A null category means a new
 * one, and the title, the primary button's text and the starting icon "folder" follow from that.
 * An existing category is held through its shared_ptr from state.categories.
 */
#include "ui/categories/edit_category_dialog.h"

#include "state/app_state.h"
#include "ui/categories/icon_picker.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Returns nullptr for a null pointer or one not in the list. In that case m_category stays empty
// and confirm adds a category instead of updating one.
std::shared_ptr<Category> shared(const AppState &state, Category *category)
{
    for (const auto &candidate : state.categories) {
        if (candidate.get() == category)
            return candidate;
    }
    return nullptr;
}

TextLabel *fieldLabel(const QString &text)
{
    auto *label = new TextLabel(text);
    label->setPixelFont(kBodySize);
    return label;
}

} // namespace

// The initialisers read m_category and m_icon, so the order of these members in the header must
// stay as it is. The picker's callback only runs on a click, after construction is done.
EditCategoryDialog::EditCategoryDialog(QWidget *anchor, AppState &state, Category *category)
    : ContentDialog(anchor, category ? uitext::editCategory : uitext::newCategory)
    , m_state(state)
    , m_category(shared(state, category))
    , m_icon(m_category ? m_category->icon : u"folder"_s)
    , m_name(new QLineEdit(m_category ? m_category->name : QString()))
    , m_picker(new IconPicker(m_icon, [this](const QString &key) {
        // Keeps m_icon and the picker's pressed button in step. The picker itself does not change
        // its choice on a click.
        m_icon = key;
        m_picker->setChosen(key);
    }))
{
    setObjectName(u"editCategoryDialog"_s);
    setClosesOnOutsideClick(true);
    setMaximumContentSize(460, 600);

    m_name->setObjectName(u"categoryNameEdit"_s);
    m_name->setPlaceholderText(uitext::namePlaceholder);
    m_name->setFont(uiFont(kBodySize));
    body()->addWidget(fieldLabel(uitext::nameLabel));
    body()->addWidget(m_name);
    body()->addSpacing(6);
    body()->addWidget(fieldLabel(uitext::iconLabel));
    body()->addWidget(m_picker);

    m_primary = addButton(m_category ? uitext::save : uitext::add, ButtonRole::Primary);
    m_primary->setObjectName(u"primaryButton"_s);
    m_cancel = addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    setInitialFocus(m_name);
    connect(m_primary, &QPushButton::clicked, this, &EditCategoryDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
}

void EditCategoryDialog::confirm()
{
    const QString name = m_name->text();
    // A blank or whitespace-only name leaves the dialog open. A name that is not blank is passed
    // on untrimmed.
    if (name.trimmed().isEmpty())
        return;
    if (m_category)
        m_state.updateCategory(m_category.get(), m_icon, name);
    else
        m_state.addCategory(name, m_icon);
    done(true);
}

EditCategoryDialog *editCategoryDialog(QWidget *anchor, AppState &state, Category *category)
{
    auto *dialog = new EditCategoryDialog(anchor, state, category);
    dialog->open();
    return dialog;
}

} // namespace tolvane
