#pragma once

#include "state/system_check.h"
#include "ui/content_dialog.h"

#include <QCoroTask>
#include <QList>

class QPushButton;
class QVBoxLayout;

namespace tolvane {

class AppState;
class ProgressRing;
class TextLabel;

// "בדיקת מערכת": the system check (state/system_checks.h) in a dialog, one row per check with
// its verdict and next step, and the repair a failed check offers as a button, run only when
// pressed. The checks start when the dialog opens and again on "בדוק שוב"; a dialog closed
// while they run drops their answer. Reached from the winget chip and the missing-winget bar.
class SystemCheckDialog : public ContentDialog
{
    Q_OBJECT

public:
    SystemCheckDialog(QWidget *anchor, AppState &state);

    bool isChecking() const { return m_checking; }
    const QList<SystemCheck> &checks() const { return m_checks; }
    // The rows, one a check, in order.
    QList<QWidget *> rows() const;
    QPushButton *checkAgainButton() const { return m_again; }
    QPushButton *closeButton() const { return m_close; }
    // The repair button of the sources' check; null unless it failed.
    QPushButton *resetSourcesButton() const { return m_reset; }
    // What the last repair said; empty before one.
    QString repairText() const;

    // Starts a round of checks (nothing while one runs).
    void checkAgain();

Q_SIGNALS:
    // A round of checks has ended and its rows are shown.
    void checked();

private:
    QCoro::Task<> runChecks();
    QCoro::Task<> resetSources();
    void showChecks();
    QWidget *rowFor(const SystemCheck &check);

    AppState &m_state;
    QWidget *m_busy;
    ProgressRing *m_ring;
    QVBoxLayout *m_list;
    TextLabel *m_repairText;
    QPushButton *m_again;
    QPushButton *m_close;
    QPushButton *m_reset = nullptr;
    QList<SystemCheck> m_checks;
    bool m_checking = false;
};

// Opens the dialog over `anchor`'s window and starts the checks.
SystemCheckDialog *systemCheckDialog(QWidget *anchor, AppState &state);

} // namespace tolvane
