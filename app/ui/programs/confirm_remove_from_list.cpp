/*
 * Builds the confirmation dialog for taking one program off the list, and the helper that opens
 * it. The remove button calls AppState::removeApp and finishes with true; cancel finishes with
 * false and removes nothing.
 */
#include "ui/programs/confirm_remove_from_list.h"

#include "state/app_state.h"
#include "ui/programs/programs_texts.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

ConfirmRemoveFromList::ConfirmRemoveFromList(QWidget *anchor, AppState &state,
                                             std::shared_ptr<AppEntry> entry)
    : ContentDialog(anchor, uitext::removeFromListTitle)
    , m_body(new TextLabel(u"\""_s + entry->name + uitext::removeFromListText))
{
    setObjectName(u"confirmRemoveFromList"_s);
    setMaximumContentSize(368, 400);
    m_body->setObjectName(u"confirmBody"_s);
    m_body->setPixelFont(kBodySize);
    m_body->setWordWrap(true);
    body()->addWidget(m_body);
    m_remove = addButton(uitext::removeButton, ButtonRole::Primary);
    m_remove->setObjectName(u"removeButton"_s);
    m_cancel = addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    // The lambda keeps its own shared pointer, so the entry stays alive while the dialog is open
    // even after the page lets it go.
    connect(m_remove, &QPushButton::clicked, this, [this, &state, entry] {
        state.removeApp(entry.get());
        done(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
}

QString ConfirmRemoveFromList::bodyText() const
{
    return m_body->text();
}

ConfirmRemoveFromList *confirmRemoveFromList(QWidget *anchor, AppState &state,
                                             std::shared_ptr<AppEntry> entry)
{
    auto *dialog = new ConfirmRemoveFromList(anchor, state, std::move(entry));
    // The dialog is opened without waiting, and the caller gets it back.
    dialog->open();
    return dialog;
}

} // namespace tolvane
