#pragma once

#include "ui/content_dialog.h"

#include <QList>

#include <memory>

namespace tolvane {

class AppState;
class TextLabel;
struct AppEntry;

// The confirmation before the queue starts: the programs it will install or remove, a warning
// line, and the two answers. The dialog only answers (finished(bool)); the functions below
// start the queue on a yes.
class QueueConfirmation : public ContentDialog
{
    Q_OBJECT

public:
    // The warning colour (orange) of the notes, the danger colour of the remove button.
    static inline const QColor kWarning = QColor::fromRgba(0xFFCA5010);

    QueueConfirmation(QWidget *anchor, const QString &title);

    // A paragraph of the body in the body style, optionally in a colour of its own.
    TextLabel *addText(const QString &text, const QString &name,
                       std::optional<QColor> color = std::nullopt);
    // Lines of programs, each its own paragraph: a Latin name after the bullet would otherwise
    // carry the next line's bullet to the left side.
    void addLines(const QStringList &lines, const QString &name);
    // Every paragraph of the body, in order, joined with line breaks.
    QString bodyText() const;
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

    void addAnswers(const QString &confirm, ButtonRole role);

private:
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

// "להתקין n תוכנות?" for the ticked programs; a yes starts queue.installSelected, not waited for.
QueueConfirmation *confirmInstall(QWidget *anchor, AppState &state);
// "להסיר … מהמחשב?" for `entries`; a yes starts removing them (the queue in
// QueueMode::uninstall), not waited for. Nothing is shown for no entries (nullptr).
QueueConfirmation *confirmUninstall(QWidget *anchor, AppState &state,
                                    QList<std::shared_ptr<AppEntry>> entries);

} // namespace tolvane
