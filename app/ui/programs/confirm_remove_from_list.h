#pragma once

#include "ui/content_dialog.h"

#include <memory>

namespace tolvane {

class AppState;
struct AppEntry;

// Asks before a program leaves the list (the program itself stays on the computer). "הסר"
// removes it and finishes with true; every other way out removes nothing.
class ConfirmRemoveFromList : public ContentDialog
{
    Q_OBJECT

public:
    ConfirmRemoveFromList(QWidget *anchor, AppState &state, std::shared_ptr<AppEntry> entry);

    QString bodyText() const;
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    TextLabel *m_body;
    QPushButton *m_remove;
    QPushButton *m_cancel;
};

ConfirmRemoveFromList *confirmRemoveFromList(QWidget *anchor, AppState &state,
                                             std::shared_ptr<AppEntry> entry);

} // namespace tolvane
