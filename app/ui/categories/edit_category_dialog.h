#pragma once

#include "ui/content_dialog.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace tolvane {

class AppState;
class IconPicker;
struct Category;

// The category editor: name and icon of a new category (no category given) or of an existing
// one. Nothing reaches AppState before the primary button; a blank name keeps it open.
class EditCategoryDialog : public ContentDialog
{
    Q_OBJECT

public:
    EditCategoryDialog(QWidget *anchor, AppState &state, Category *category);

    QLineEdit *nameEdit() const { return m_name; }
    IconPicker *iconPicker() const { return m_picker; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString chosenIcon() const { return m_icon; }

    // The primary button: adds or updates the category and closes, unless the name is blank.
    void confirm();

private:
    AppState &m_state;
    std::shared_ptr<Category> m_category; // none for a new category
    QString m_icon;
    QLineEdit *m_name;
    IconPicker *m_picker;
    QPushButton *m_primary;
    QPushButton *m_cancel;
};

// Opens the editor over the window of `anchor`; it closes by itself.
EditCategoryDialog *editCategoryDialog(QWidget *anchor, AppState &state,
                                       Category *category = nullptr);

} // namespace tolvane
