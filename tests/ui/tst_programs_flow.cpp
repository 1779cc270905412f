// The programs page end to end on a copy of the demo machine: tick three programs (one of them
// installed), install them through the confirmation while the bar and the rows show the run,
// see them installed with their open buttons resolved, then remove one through its row.
#include "../state/install_fixture.h"
#include "ui_fixture.h"

#include "ui/pill.h"
#include "ui/programs/app_row.h"
#include "ui/programs/apps_page.h"
#include "ui/programs/install_bar.h"
#include "ui/programs/install_confirmations.h"
#include "ui/queue_status_pill.h"
#include "ui/shell/home_shell.h"
#include "ui/short_ver.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Searches state.apps in order for an exact, case-sensitive id match and returns the shared
// pointer itself, so the test can keep reading the entry's fields after the install and removal
// runs; it returns nullptr when no entry has that id.
std::shared_ptr<AppEntry> entryById(const AppState &state, const QString &id)
{
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// Returns the first QueueConfirmation child of the window that is not yet finished. A dialog that
// was answered earlier is skipped, so the second lookup finds the removal confirmation rather than
// the install one. It returns nullptr if none is open.
QueueConfirmation *openConfirmation(const QWidget &window)
{
    for (auto *dialog : window.findChildren<QueueConfirmation *>()) {
        if (!dialog->isFinished())
            return dialog;
    }
    return nullptr;
}

// Shortens the install runs of the demo machine's packages (seconds there) for the test.
void quickInstalls(test::SimMachine &machine, const QStringList &ids)
{
    // QJsonObject and QJsonArray hold values, not references, so each edited level has to be
    // written back: the package into the array, the array into the state, and the state into the
    // machine through setState. Packages whose id is not in the list keep their own install
    // settings.
    QJsonObject state = machine.state();
    QJsonArray packages = state.value(u"packages").toArray();
    for (qsizetype i = 0; i < packages.size(); ++i) {
        QJsonObject package = packages[i].toObject();
        if (!ids.contains(package.value(u"id").toString()))
            continue;
        QJsonObject install = package.value(u"install").toObject();
        // Every listed package gets a 700 ms install, which keeps the whole three-program run well
        // under the waits below.
        install.insert(u"durationMs"_s, 700);
        package.insert(u"install"_s, install);
        packages[i] = package;
    }
    state.insert(u"packages"_s, packages);
    machine.setState(state);
}

} // namespace

// Runs one long scenario in which each step depends on the state the previous step left behind.
class TestProgramsFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs prepareApplication on the test's QApplication once, before the test slot runs.
    void initTestCase() { prepareApplication(*qApp); }

    void tickInstallWatchAndRemove()
    {
        auto machine = test::SimMachine::fromFile(u"demo.json"_s);
        test::useAppData(machine);
        // Runs before startedState, so the state is built from a machine whose two not-installed
        // packages already install quickly.
        quickInstalls(machine, {u"Opera.Opera"_s, u"Brave.Brave"_s});
        const std::unique_ptr<AppState> owned = test::startedState();
        AppState &state = *owned;
        // The install and remove buttons are disabled when winget is missing (see the install-bar
        // cases in the page test), so without it the flow below could not start a queue.
        QVERIFY(state.wingetFound);

        // The current page is expected to be the programs list (an AppsPage); the cast is checked
        // on the next lines.
        HomeShell shell(state, 0);
        shell.resize(1200, 800);
        shell.show();
        auto *page = qobject_cast<AppsPage *>(shell.currentPage());
        QVERIFY(page);
        const auto chrome = entryById(state, u"Google.Chrome"_s);
        const auto opera = entryById(state, u"Opera.Opera"_s);
        const auto brave = entryById(state, u"Brave.Brave"_s);
        QVERIFY(chrome && opera && brave);
        // One of the three ticked entries starts installed and the other two do not. The bar's
        // removal count is therefore 1, and only the other two are checked as newly installed at
        // the end.
        QCOMPARE(chrome->installed, true);
        QCOMPARE(opera->installed, false);

        // Tick three: their rows are among the first in view.
        for (const auto &entry : {chrome, opera, brave}) {
            AppRow *row = page->rowFor(entry.get());
            QVERIFY2(row, qPrintable(entry->name));
            // Clicks at (6, 6) inside the row's check box rather than at its centre.
            QTest::mouseClick(row->checkBox(), Qt::LeftButton, {}, QPoint(6, 6));
        }
        test::UiFixture::settle();
        InstallBar *bar = page->installBar();
        QCOMPARE(bar->selectionText()->text(), u"נבחרו 3 תוכנות"_s);
        QCOMPARE(bar->removeButton()->text(), u"הסר נבחרות (1)"_s);

        // The scan time is recorded before the run so a later wait can tell that the rescan after
        // the queue has finished: lastScan differs and scanning is false.
        const std::optional<QDateTime> scanBefore = state.installed.lastScan;
        QTest::mouseClick(bar->installButton(), Qt::LeftButton);
        QueueConfirmation *confirm = openConfirmation(shell);
        QVERIFY(confirm);
        QCOMPARE(confirm->title(), u"להתקין 3 תוכנות?"_s);
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);

        // The run: the bar's progress line and stop button, the rows' live status pills.
        QVERIFY(QTest::qWaitFor([&] { return state.queue.running; }, 5000));
        test::UiFixture::settle();
        QVERIFY(bar->isRunningForm());
        QVERIFY(!bar->stopButton()->isHidden());
        QVERIFY(bar->stopButton()->isEnabled());
        QStringList seen;
        // Polls the bar's progress text and stores each distinct text in seen, until the third
        // ticked entry's row shows an installing status. rowFor may return no row, so that case is
        // treated as not there yet.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QString text = bar->progressText()->text();
                if (!seen.contains(text))
                    seen.append(text);
                AppRow *row = page->rowFor(brave.get());
                return row && row->statusLook() && row->statusLook()->text.startsWith(u"מתקינה"_s);
            },
            20000));
        // The queue ends, saves and scans again.
        QVERIFY(QTest::qWaitFor([&] { return !state.queue.running; }, 30000));
        QVERIFY(QTest::qWaitFor(
            [&] { return state.installed.lastScan != scanBefore && !state.installed.scanning; },
            30000));
        // After the rescan, the test also waits for the installed state's background work before
        // settling the UI and reading rows.
        test::awaitTask(state.installed.backgroundWorkDone());
        test::UiFixture::settle();
        // Every progress text seen must have the form "installing N of 3". The text for the third
        // program is required as well, so the run has reached the last item.
        for (const QString &text : seen)
            QVERIFY2(text.startsWith(u"מתקין "_s) && text.endsWith(u" מתוך 3..."_s),
                     qPrintable(text));
        QVERIFY2(seen.contains(u"מתקין 3 מתוך 3..."_s), qPrintable(seen.join(u'|')));
        QVERIFY(!bar->isRunningForm());

        // Installed with their versions; ticks cleared; the open buttons resolved.
        for (const auto &entry : {opera, brave}) {
            QCOMPARE(entry->installed, true);
            QVERIFY(entry->installedVersion);
            QVERIFY(!entry->selected);
            AppRow *row = page->rowFor(entry.get());
            QVERIFY(row);
            QVERIFY(row->installedLook());
            QCOMPARE(row->installedLook()->text,
                     u"מותקנת · "_s + shortVer(entry->installedVersion.value()));
            QVERIFY(row->statusLook());
            QCOMPARE(row->statusLook()->text, u"הושלמה"_s);
        }
        // Resolving the open buttons happens after the scan and takes time, so the test polls and
        // settles the UI on each try. The entry that was installed from the start must get an
        // enabled open-program button.
        QVERIFY(QTest::qWaitFor(
            [&] {
                test::UiFixture::settle();
                AppRow *row = page->rowFor(chrome.get());
                return row->openProgramButton()->isEnabled();
            },
            10000));
        AppRow *chromeRow = page->rowFor(chrome.get());
        QVERIFY(chromeRow->openProgramButton()->toolTip().startsWith(u"פתח תוכנית ("_s));
        QCOMPARE(chromeRow->openLocationButton()->toolTip(), u"פתח מיקום קובץ"_s);
        AppRow *operaRow = page->rowFor(opera.get());
        // The newly installed entry's open-program tip must have left the "locating the
        // executable" text.
        QVERIFY(operaRow->openProgramButton()->toolTip() != u"מאתר את קובץ ההפעלה..."_s);

        // Remove Opera through its row.
        const std::optional<QDateTime> scanBeforeRemoval = state.installed.lastScan;
        QTest::mouseClick(operaRow->uninstallButton(), Qt::LeftButton);
        confirm = openConfirmation(shell);
        QVERIFY(confirm);
        QCOMPARE(confirm->title(), u"להסיר את Opera מהמחשב?"_s);
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return state.queue.running; }, 5000));
        test::UiFixture::settle();
        // A removal of one program reads "removing 1 of 1" while the queue runs.
        QCOMPARE(bar->progressText()->text(), u"מסיר 1 מתוך 1..."_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return state.installed.lastScan != scanBeforeRemoval && !state.installed.scanning;
            },
            30000));
        test::awaitTask(state.installed.backgroundWorkDone());
        test::UiFixture::settle();
        QCOMPARE(opera->installed, false);
        // The row for the removed entry must remain on the page, labelled not installed and with a
        // removed status pill.
        AppRow *removedRow = page->rowFor(opera.get());
        QVERIFY(removedRow->installedLook());
        QCOMPARE(removedRow->installedLook()->text, u"לא מותקנת"_s);
        QVERIFY(removedRow->statusLook());
        QCOMPARE(removedRow->statusLook()->text, u"הוסרה"_s);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the test class.
QTEST_MAIN(TestProgramsFlow)
#include "tst_programs_flow.moc"
