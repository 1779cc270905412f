#pragma once

#include "ui/content_dialog.h"

#include <memory>

class QPushButton;

namespace tolvane {

class AppState;
class TextLabel;
struct Category;

// Asks before a category is deleted; "מחק" deletes it (its programs go to "general") and the
// dialog finishes with true. Every other way out deletes nothing and finishes with false. The
// count of programs is taken when the dialog opens.
class ConfirmDeleteCategory : public ContentDialog
{
    Q_OBJECT

public:
    ConfirmDeleteCategory(QWidget *anchor, AppState &state, std::shared_ptr<Category> category);

    QString bodyText() const;
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    TextLabel *m_body;
    QPushButton *m_delete;
    QPushButton *m_cancel;
};

// Opens the confirmation over the window of `anchor`; finished(bool) says whether it deleted.
ConfirmDeleteCategory *confirmDeleteCategory(QWidget *anchor, AppState &state, Category *category);

} // namespace tolvane
