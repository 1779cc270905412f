// The system check's dialog: reached from the winget chip and from the missing-winget bar, a
// row for each check once they have run, and the sources' repair only on its button.
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "state/app_state.h"
#include "state/system_check_texts.h"
#include "ui/info_bar.h"
#include "ui/shell/home_shell.h"
#include "ui/shell/winget_chip.h"
#include "ui/system_check_dialog.h"
#include "ui/text_label.h"
#include "ui/winget_missing_bar.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::SimMachine;

namespace {

// Only the drain and the process-tree check limit are shortened, so each run of the checks ends
// quickly; every other field keeps Timings' defaults.
Timings shortTimings()
{
    Timings timings;
    timings.drain = 100ms;
    timings.treeCheckLimit = 3s;
    return timings;
}

// An elevated simulated machine with winget installed; with `failingSource` its winget object also
// carries a "sourceError" member, which the repair test expects to make the sources check (index
// 2) fail.
QJsonObject machine(bool failingSource)
{
    QJsonObject winget{{u"version"_s, u"1.9.25200"_s}};
    if (failingSource)
        winget.insert(u"sourceError"_s, u"0x8A15000F"_s);
    return {{u"elevated"_s, true}, {u"winget"_s, winget}};
}

// The dialog open over `window`, once its checks have run.
SystemCheckDialog *checkedDialog(QWidget &window)
{
    // Takes the first SystemCheckDialog child; if it is still checking, waits up to 60 s for
    // `checked`. It returns null when there is no dialog or the wait times out, so the callers'
    // QVERIFY fails instead of dereferencing null.
    auto *dialog = window.findChild<SystemCheckDialog *>();
    if (!dialog)
        return nullptr;
    if (dialog->isChecking()) {
        QSignalSpy checked(dialog, &SystemCheckDialog::checked);
        if (!checked.wait(60'000))
            return nullptr;
    }
    return dialog;
}

bool resetWasRun(const SimMachine &sim)
{
    // QJsonArray::contains compares whole elements, so only an argument that is exactly "reset"
    // counts; an argument merely holding that word does not.
    for (const QJsonValue &call : sim.calls()) {
        if (call[u"args"].toArray().contains(u"reset"_s))
            return true;
    }
    return false;
}

} // namespace

class TestSystemCheckDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The watch starts before any test runs, and cleanupTestCase checks after the last one that no
    // process started by the tests is left running.
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void theChipOpensIt()
    {
        SimMachine sim(machine(false));
        QTemporaryDir data;
        AppState state(shortTimings());
        state.setDataFolder(data.path());
        state.initializing = false;
        state.wingetFound = true;
        HomeShell shell(state, 0);
        shell.resize(1200, 800);
        shell.show();
        QTest::mouseClick(shell.chip(), Qt::LeftButton);
        SystemCheckDialog *dialog = checkedDialog(shell);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"בדיקת מערכת"_s);
        QStringList rows;
        for (const QWidget *row : dialog->rows())
            rows << row->objectName();
        // The eight rows in this order; later lines rely on index 2 being the sources row.
        QCOMPARE(rows, (QStringList{u"systemCheck-elevation"_s, u"systemCheck-winget"_s,
                                    u"systemCheck-sources"_s, u"systemCheck-pseudo-console"_s,
                                    u"systemCheck-unelevated-run"_s, u"systemCheck-process-tree"_s,
                                    u"systemCheck-data-folder"_s, u"systemCheck-disk"_s}));
        // With a healthy source the sources row shows the plain answer, and no reset button is
        // created.
        QCOMPARE(dialog->rows().at(2)->findChild<TextLabel *>(u"systemCheckVerdict"_s)->text(),
                 system_check_texts::sourcesAnswer);
        QVERIFY(!dialog->resetSourcesButton());

        // Again: the same rows anew.
        QTest::mouseClick(dialog->checkAgainButton(), Qt::LeftButton);
        // Right after the click a new run is under way and "check again" is disabled, so a second
        // run cannot start on top of it.
        QVERIFY(dialog->isChecking());
        QVERIFY(!dialog->checkAgainButton()->isEnabled());
        QVERIFY(checkedDialog(shell));
        QCOMPARE(dialog->rows().size(), 8);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // QTRY_VERIFY retries, because the dialog may leave the widget tree only after the click
        // has returned.
        QTRY_VERIFY(!shell.findChild<SystemCheckDialog *>());
    }

    void theMissingWingetBarOpensIt()
    {
        SimMachine sim(machine(false));
        // Without the winget alias the winget check (index 1) is expected to report the
        // missing-winget verdict.
        sim.removeWingetAlias();
        QTemporaryDir data;
        AppState state(shortTimings());
        state.setDataFolder(data.path());
        state.initializing = false;
        QWidget window;
        WingetMissingBar *bar = wingetMissingBar(state, &window);
        window.resize(900, 600);
        window.show();
        auto *button = bar->findChild<QPushButton *>(u"systemCheckButton"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"בדיקת מערכת"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        SystemCheckDialog *dialog = checkedDialog(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->checks().at(1).verdict, system_check_texts::wingetMissing);
        // No winget: nothing to reset.
        QVERIFY(!dialog->resetSourcesButton());
        dialog->done(false);
    }

    // A failing source: the button is offered, and only pressing it resets the sources.
    void theRepairRunsOnlyOnItsButton()
    {
        SimMachine sim(machine(true));
        QTemporaryDir data;
        AppState state(shortTimings());
        state.setDataFolder(data.path());
        QWidget window;
        window.resize(1200, 800);
        window.show();
        // The dialog is opened directly here, without the shell or the missing-winget bar.
        systemCheckDialog(&window, state);
        SystemCheckDialog *dialog = checkedDialog(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->checks().at(2).outcome, CheckOutcome::Failed);
        QPushButton *reset = dialog->resetSourcesButton();
        QVERIFY(reset);
        QCOMPARE(reset->text(), u"איפוס מקורות"_s);
        QVERIFY(!resetWasRun(sim));

        // The spy is created before the click, so the `checked` emitted by the re-check after the
        // repair cannot be missed.
        QSignalSpy checked(dialog, &SystemCheckDialog::checked);
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(checked.wait(60'000));
        QVERIFY(resetWasRun(sim));
        QCOMPARE(dialog->repairText(), system_check_texts::sourcesReset);
        // After the reset the sources check passes and the reset button is gone.
        QCOMPARE(dialog->checks().at(2).outcome, CheckOutcome::Passed);
        QVERIFY(!dialog->resetSourcesButton());
        dialog->done(false);
    }
};

QTEST_MAIN(TestSystemCheckDialog)
#include "tst_system_check_dialog.moc"
