#pragma once

#include "ui/content_dialog.h"

#include <QList>

#include <memory>
#include <optional>

class QLineEdit;

namespace tolvane {

class AppState;
class CategoryCombo;
struct AppEntry;

// The silent-settings dialog of one program: its category (moved at once when picked), the
// replacement installer arguments, extra install arguments and its own uninstall command.
// "שמור" stores the three texts through updateTweaks, which confirms them; cancelling, Escape
// or a click outside keep them (a category already picked stays). While the program's settings
// are not confirmed, a note at the top says so and shows their exact texts.
class EditTweaksDialog : public ContentDialog
{
    Q_OBJECT

public:
    EditTweaksDialog(QWidget *anchor, AppState &state, std::shared_ptr<AppEntry> entry);

    CategoryCombo *categoryBox() const { return m_category; }
    QLineEdit *overrideEdit() const { return m_override; }
    QLineEdit *installArgsEdit() const { return m_installArgs; }
    QLineEdit *uninstallCommandEdit() const { return m_uninstallCommand; }
    // The note about the built-in override; nullptr when the program has none in use.
    TextLabel *builtInNote() const { return m_builtInNote; }
    // The note on the settings not confirmed yet, and their texts as shown below it (escaped
    // where they hide characters); nullptr and none when they are confirmed.
    TextLabel *unconfirmedNote() const { return m_unconfirmedNote; }
    const QList<TextLabel *> &unconfirmedTexts() const { return m_unconfirmedTexts; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    AppState &m_state;
    std::shared_ptr<AppEntry> m_entry;
    CategoryCombo *m_category;
    QLineEdit *m_override;
    QLineEdit *m_installArgs;
    QLineEdit *m_uninstallCommand;
    TextLabel *m_builtInNote = nullptr;
    TextLabel *m_unconfirmedNote = nullptr;
    QList<TextLabel *> m_unconfirmedTexts;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

EditTweaksDialog *editTweaks(QWidget *anchor, AppState &state, std::shared_ptr<AppEntry> entry);

} // namespace tolvane
