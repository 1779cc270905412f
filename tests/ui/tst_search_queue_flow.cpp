// The window on a copy of the demo machine, started as the program starts: --page= opens the
// search and queue pages; --search=brave waits for winget, then searches by itself; a result is
// added to a category, installed and followed on the queue page to its end; and a run of five
// stopped during the second ends with three skipped.
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "state/app_state.h"
#include "state/startup_switches.h"
#include "ui/category_combo.h"
#include "ui/glyph.h"
#include "ui/page_header.h"
#include "ui/progress_line.h"
#include "ui/queue/queue_card.h"
#include "ui/queue/queue_page.h"
#include "ui/queue_status_pill.h"
#include "ui/search/result_card.h"
#include "ui/search/search_page.h"
#include "ui/search/search_texts.h"
#include "ui/shell/home_shell.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// The data folder inside the machine's folder.
void useAppData(test::SimMachine &machine)
{
    // Building the path from the machine's own folder gives each machine copy its own roaming data
    // folder, apart from any other copy.
    machine.setEnv("APPDATA", machine.folder() + u"/AppData/Roaming"_s);
}

// Scans the list by exact, case-sensitive id and returns null when nothing matches. The flow uses
// that null both as a wait condition and as a QVERIFY check. `std::as_const` keeps the range loop
// from detaching the implicitly shared QList.
std::shared_ptr<AppEntry> entryOf(AppState &state, const QString &id)
{
    for (const auto &entry : std::as_const(state.apps)) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// qobject_cast yields null when the shell's current page is of another type, so the caller's
// QVERIFY catches a window that opened on the wrong page.
SearchPage *searchPage(TolvaneApp &window)
{
    return qobject_cast<SearchPage *>(window.shell()->currentPage());
}

QueuePage *queuePage(TolvaneApp &window)
{
    return qobject_cast<QueuePage *>(window.shell()->currentPage());
}

// QTest::qWaitFor keeps processing events until the condition holds or the time runs out, and
// returns whether it held. Every wait in the flow uses the 30 s default.
bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    return QTest::qWaitFor(condition, ms);
}

} // namespace

class TestSearchQueueFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareApplication(*qApp);
        test::watchForAbandonedProcesses();
    }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }
    // applyStartupSwitches writes these two globals. Resetting them after each test function means
    // a `--page=` or `--search=` row cannot carry its page or pending query into the next
    // function.
    void cleanup()
    {
        initialPage = 0;
        pendingSearch.reset();
    }

    // Each row is one command-line switch. The expected page is identified by its objectName. An
    // empty `--search=` still selects the search page even though it has no text to search.
    void pageSwitchOpensThePage_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("page");
        QTest::newRow("--page=1") << u"--page=1"_s << u"searchPage"_s;
        QTest::newRow("--page=2") << u"--page=2"_s << u"queuePage"_s;
        QTest::newRow("--search=") << u"--search="_s << u"searchPage"_s;
    }
    void pageSwitchOpensThePage()
    {
        QFETCH(QString, argument);
        QFETCH(QString, page);
        // The switches are applied before the window is built because TolvaneApp receives
        // `initialPage` in its constructor.
        applyStartupSwitches({argument});
        AppState state;
        TolvaneApp window(state, initialPage);
        QCOMPARE(window.shell()->currentPage()->objectName(), page);
    }

    void searchAddInstallAndStop()
    {
        test::SimMachine machine = test::SimMachine::fromFile(u"demo.json"_s);
        useAppData(machine);
        // The order is the program's own: switches first, then the state, then the window over it.
        // The pending search waits in `pendingSearch` until winget is located.
        applyStartupSwitches({u"--search=brave"_s});
        AppState state;
        TolvaneApp window(state, initialPage);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SearchPage *search = searchPage(window);
        QVERIFY(search);

        // Whenever the page has been drawn before winget was found, the query box was empty.
        bool queryBeforeWinget = false;
        // The search page is the connection's context object, so the lambda is dropped when the
        // page is destroyed. It runs on every `changed`, so it catches any moment at which the box
        // holds text while winget is still unfound.
        connect(&state, &AppState::changed, search, [&] {
            if (!state.wingetFound && !search->queryBox()->text().isEmpty())
                queryBeforeWinget = true;
        });
        QVERIFY(state.initializing);
        QCOMPARE(search->queryBox()->text(), QString());
        // Because init is not awaited, the test only ever sees the search start on its own,
        // through state changes, once winget is located.
        state.init(); // as the program starts it, not waited for

        // Cards can appear only after the pending search has run and ended, with no click from the
        // test.
        QVERIFY(waitFor([&] { return !search->resultCards().isEmpty(); }));
        QVERIFY(!queryBeforeWinget);
        QCOMPARE(search->queryBox()->text(), u"brave"_s);
        QCOMPARE(pendingSearch, std::nullopt);
        ResultCard *card = search->resultCards().first();
        QCOMPARE(search->resultCards().size(), 1);
        QCOMPARE(card->package().id, u"Brave.Brave"_s);
        // The catalog has Brave; the user removes it from the list, and the card offers to add it.
        QVERIFY(card->showsInList());
        // entryOf returns null until the installed-program scan has produced the entry. removeApp
        // is given the entry's raw pointer, so the test waits for both conditions before removing
        // it.
        QVERIFY(
            waitFor([&] { return !state.installed.scanning && entryOf(state, u"Brave.Brave"_s); }));
        test::awaitTask(state.removeApp(entryOf(state, u"Brave.Brave"_s).get()));
        QVERIFY(waitFor([&] { return !card->showsInList(); }));

        CategoryCombo *combo = search->categoryChoice();
        // findData returns -1 when no item carries the id "browsers". The check stops a -1 from
        // being passed to setCurrentIndex.
        const int browsers = combo->findData(u"browsers"_s);
        QVERIFY(browsers >= 0);
        combo->setCurrentIndex(browsers);
        // setCurrentIndex alone does not emit `activated`, which Qt raises only for user picks.
        // The test emits it so the page stores the category as chosen.
        Q_EMIT combo->activated(browsers);
        QTest::mouseClick(card->addButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return card->showsInList(); }));
        QCOMPARE(card->addButton()->text(), uitext::inList);
        const auto brave = entryOf(state, u"Brave.Brave"_s);
        QVERIFY(brave);
        QCOMPARE(brave->category, u"browsers"_s);
        QVERIFY(brave->selected);
        // Exactly one entry is ticked, so the only selected program is the one just added.
        QCOMPARE(state.selectedCount(), 1);

        // Install the ticked program and follow it on the queue page.
        QVERIFY(waitFor([&] { return !state.installed.scanning; }));
        // Index 2 is the queue page, the same page that `--page=2` opens in
        // pageSwitchOpensThePage.
        window.shell()->selectPage(2);
        QueuePage *queue = queuePage(window);
        QVERIFY(queue);
        state.queue.installSelected();
        // Each look lasts only part of the install, so the flags and the set of status lines
        // collect over every poll. Each flag records whether its look was seen at least once.
        bool ring = false, percent = false, bar = false;
        QSet<QString> lines;
        QVERIFY(waitFor([&] {
            const QList<QueueCard *> cards = queue->cards();
            if (cards.size() == 1) {
                QueueCard *shown = cards.first();
                ring = ring || shown->showsRing();
                percent = percent || shown->pill()->text().contains(u'%');
                bar = bar || (shown->showsBar() && shown->barFraction().has_value());
                lines.insert(shown->statusText());
            }
            // The wait ends only when the queue has stopped running and its card is still shown.
            // Every poll before that feeds the flags.
            return !state.queue.running && !queue->cards().isEmpty();
        }));
        QVERIFY(ring);
        QVERIFY(percent);
        QVERIFY(bar);
        // More than three distinct status lines shows that the card's text changed during the
        // install. On failure, the message lists every line that was seen.
        QVERIFY2(lines.size() > 3, qPrintable(QStringList(lines.values()).join(u" | "_s)));
        // While a queue runs the page redraws at most 30 times a second: wait for the drawing
        // of its end.
        QueueCard *done = queue->cards().first();
        QVERIFY(waitFor([&] {
            return done->shownGlyph() == std::optional<Glyph>(0xEC61)
                   && queue->header()->subtitleLabel()->text() == u"הסתיים: 1 הצליחו, 0 נכשלו";
        }));
        QCOMPARE(done->pill()->text(), u"הושלמה"_s);
        QCOMPARE(done->exitCodeText(), u"קוד יציאה: 0"_s);
        QVERIFY(!done->showsBar());
        QCOMPARE(queue->header()->subtitleLabel()->text(), u"הסתיים: 1 הצליחו, 0 נכשלו"_s);
        QCOMPARE(queue->overallText()->text(), u"1/1"_s);

        // A run of five, stopped while the second runs.
        QVERIFY(waitFor([&] { return !state.installed.scanning; }));
        QList<std::shared_ptr<AppEntry>> five;
        for (const QString &id :
             {u"Opera.Opera"_s, u"Audacity.Audacity"_s, u"Telegram.TelegramDesktop"_s,
              u"Rufus.Rufus"_s, u"GIMP.GIMP.3"_s}) {
            five.append(entryOf(state, id));
            QVERIFY2(five.last(), qPrintable(id));
        }
        state.queue.run(five, QueueMode::install);
        // Stopping is tested mid-run, so the click must come only once the second of the five is
        // actually installing.
        QVERIFY(waitFor([&] { return five[1]->status == InstallStatus::installing; }));
        QVERIFY(
            waitFor([&] { return queue->header()->subtitleLabel()->text() == u"מתקין 2 מתוך 5"; }));
        // The overall count shows finished programs. While the second runs, only the first is
        // done, so it reads 1/5.
        QCOMPARE(queue->overallText()->text(), u"1/5"_s);
        QVERIFY(queue->stopButton()->isEnabled());
        QTest::mouseClick(queue->stopButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return !queue->stopButton()->isEnabled(); }));
        QVERIFY(waitFor([&] { return !state.queue.running; }));
        // The program that was running when Stop was pressed still finishes and counts as a
        // success. That gives two successes and no failures. The remaining three never start.
        QVERIFY(waitFor([&] {
            return queue->header()->subtitleLabel()->text() == u"הסתיים: 2 הצליחו, 0 נכשלו";
        }));
        QCOMPARE(queue->overallText()->text(), u"2/5"_s);
        const QList<QueueCard *> cards = queue->cards();
        QCOMPARE(cards.size(), 5);
        // The first two cards show as done, with an exit code. Cards 2 to 4 show as skipped, with
        // no exit-code text.
        for (int i = 0; i < 5; ++i) {
            const bool skipped = i >= 2;
            QCOMPARE(cards[i]->pill()->text(), skipped ? u"דולגה"_s : u"הושלמה"_s);
            QCOMPARE(cards[i]->shownGlyph(), std::optional<Glyph>(skipped ? 0xECE4 : 0xEC61));
            QCOMPARE(!cards[i]->exitCodeText().isEmpty(), !skipped);
        }
        QVERIFY(!queue->stopButton()->isVisibleTo(queue));

        // Background work is awaited, then the scan, then background work again. This way nothing
        // the state started is still running when cleanupTestCase checks for leftover child
        // processes.
        test::awaitTask(state.installed.backgroundWorkDone());
        QVERIFY(waitFor([&] { return !state.installed.scanning; }));
        test::awaitTask(state.installed.backgroundWorkDone());
    }
};

QTEST_MAIN(TestSearchQueueFlow)
#include "tst_search_queue_flow.moc"
