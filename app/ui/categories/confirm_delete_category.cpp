/*
 * Builds the delete-category confirmation on ContentDialog. The body text is computed once from
 * AppState.countIn when the dialog is constructed. The delete button calls AppState.deleteCategory
 * and finishes with true, while cancel finishes with false. confirmDeleteCategory maps the raw
 * pointer to its shared_ptr in state.categories, so the dialog keeps the category alive while
 * open. It opens nothing for a pointer not in the list.
 */
#include "ui/categories/confirm_delete_category.h"

#include "state/app_state.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

QString bodyFor(int count)
{
    // A count of 0 shows the empty-category text. Any other count is filled into the moved
    // message, for example "3".
    if (count == 0)
        return uitext::categoryEmpty;
    return uitext::deleteCategoryMoved.arg(QString::number(count));
}

} // namespace

ConfirmDeleteCategory::ConfirmDeleteCategory(QWidget *anchor, AppState &state,
                                             std::shared_ptr<Category> category)
    : ContentDialog(anchor, uitext::deleteCategoryTitle.arg(category->name))
    , m_body(new TextLabel(bodyFor(state.countIn(category->id))))
{
    setObjectName(u"confirmDeleteCategory"_s);
    setMaximumContentSize(460, 400);
    m_body->setObjectName(u"confirmBody"_s);
    m_body->setPixelFont(kBodySize);
    m_body->setWordWrap(true);
    body()->addWidget(m_body);

    m_delete = addButton(uitext::deleteButton, ButtonRole::Danger);
    m_delete->setObjectName(u"deleteButton"_s);
    m_cancel = addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    // Deleting cannot be undone: Enter and the first focus take the safe answer.
    setDefaultButton(m_cancel);
    setInitialFocus(m_cancel);
    // The lambda owns a shared_ptr copy, so category.get() stays valid even if the list has
    // dropped the category meanwhile. state is captured by reference and must outlive the dialog.
    connect(m_delete, &QPushButton::clicked, this, [this, &state, category] {
        state.deleteCategory(category.get());
        done(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
}

QString ConfirmDeleteCategory::bodyText() const
{
    return m_body->text();
}

ConfirmDeleteCategory *confirmDeleteCategory(QWidget *anchor, AppState &state, Category *category)
{
    for (const auto &candidate : state.categories) {
        if (candidate.get() == category) {
            auto *dialog = new ConfirmDeleteCategory(anchor, state, candidate);
            dialog->open();
            return dialog;
        }
    }
    return nullptr;
}

} // namespace tolvane
