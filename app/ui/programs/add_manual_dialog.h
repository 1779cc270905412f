#pragma once

#include "ui/content_dialog.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace tolvane {

class AppState;

// "הוספת תוכנה לפי מזהה": a package id, an optional display name and the source. "הוסף" adds
// the program (ticked) to the page's category, or to "general" on the whole list and in the
// installed view; an id that is empty after trimming does nothing and the dialog stays open.
class AddManualDialog : public ContentDialog
{
    Q_OBJECT

public:
    AddManualDialog(QWidget *anchor, AppState &state, std::optional<QString> categoryKey);

    QLineEdit *idEdit() const { return m_id; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *sourceBox() const { return m_source; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void add();

    AppState &m_state;
    std::optional<QString> m_categoryKey;
    QLineEdit *m_id;
    QLineEdit *m_name;
    QComboBox *m_source;
    QPushButton *m_add;
    QPushButton *m_cancel;
};

AddManualDialog *addManual(QWidget *anchor, AppState &state, std::optional<QString> categoryKey);

} // namespace tolvane
