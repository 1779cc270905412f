// The queue page from AppState's queue fields: header, subtitle and stop button in each form
// of a run, the overall bar, the cards with their icons, texts, pills and bars, and that a run
// streaming into the page keeps its cards, scroll position and focus.
#include "ui_fixture.h"

#include "ui/glyph.h"
#include "ui/on_demand_list.h"
#include "ui/page_header.h"
#include "ui/progress_line.h"
#include "ui/queue/queue_card.h"
#include "ui/queue/queue_page.h"
#include "ui/queue/queue_texts.h"
#include "ui/queue/status_icon.h"
#include "ui/queue_status_pill.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// A queue of `count` programs added to the fixture's list, all waiting.
void startQueue(test::UiFixture &fixture, int count, QueueMode mode = QueueMode::install)
{
    // Clearing the entries first lets a later call on the same fixture replace the queue instead
    // of adding to it. Each program is read back through apps.last() right after addApp, so the
    // entry that is set to waiting and queued is the one just added.
    AppState &state = fixture.state;
    state.queue.entries.clear();
    for (int i = 0; i < count; ++i) {
        fixture.addApp(u"Vendor.P%1"_s.arg(i), u"Program %1"_s.arg(i), u"general");
        state.apps.last()->status = InstallStatus::waiting;
        state.apps.last()->statusText = u"ממתינה"_s;
        state.queue.entries.append(state.apps.last());
    }
    // These fields put the queue at the start of a live run: index 0 of count, with no stop
    // pending. Tests that need another form overwrite them after this call.
    state.queue.mode = mode;
    state.queue.running = true;
    state.queue.total = count;
    state.queue.index = 0;
    state.queue.stopRequested = false;
}

// Shown, so that the list builds the cards in view.
void show(QueuePage &page)
{
    // header() expects all five cards after this call, so the size has to leave the list room to
    // build them.
    page.resize(800, 700);
    page.show();
}

// Tests change AppState by plain assignment, which emits nothing by itself. This sends changed and
// settles, so the page has redrawn before the test reads it.
void announce(test::UiFixture &fixture)
{
    Q_EMIT fixture.state.changed();
    test::UiFixture::settle();
}

} // namespace

// Each slot builds its own UiFixture and QueuePage, so no state carries over between tests. Each
// name_data function feeds its rows to the slot of the same name.
class TestQueuePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test, on the QApplication that QTEST_MAIN creates.
    void initTestCase() { prepareApplication(*qApp); }

    // With no startQueue, the page is built before any queue exists, so only the empty-state hint
    // appears.
    void beforeAnyRun()
    {
        test::UiFixture fixture;
        QueuePage page(fixture.state);
        QCOMPARE(page.header()->titleLabel()->text(), u"תור התקנה"_s);
        QCOMPARE(page.header()->subtitleLabel()->text(), u"עדיין לא הופעלה התקנה"_s);
        QCOMPARE(page.hintText(), u"סמן תוכנות בעמוד \"התוכנות שלי\" ולחץ \"התקן נבחרות\""_s);
        QVERIFY(!page.showsOverall());
        // isVisibleTo tells whether the button would show once the page is shown, so it works on a
        // page that was never shown.
        QVERIFY(!page.stopButton()->isVisibleTo(&page));
        QVERIFY(page.cards().isEmpty());
    }

    // The header and the overall bar in the forms of a run of five.
    void header_data()
    {
        // The entry statuses are fixed in header() as done, failed, done, skipped, skipped, so
        // both ended rows count 2 successes and 1 failure, and skipped entries count in neither.
        // The overall text is index/total and the fraction is index divided by total: index 3
        // gives 3/5 and 0.6.
        QTest::addColumn<QueueMode>("mode");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("stopRequested");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("overall");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("stopEnabled");
        // While running, the subtitle counts from index + 1: index 0 shows 1 of 5.
        QTest::newRow("installing, first")
            << QueueMode::install << true << 0 << false << u"תור התקנה"_s << u"מתקין 1 מתוך 5"_s
            << u"0/5"_s << 0.0 << true;
        QTest::newRow("removing, second")
            << QueueMode::uninstall << true << 1 << false << u"תור הסרה"_s << u"מסיר 2 מתוך 5"_s
            << u"1/5"_s << 0.2 << true;
        // A pending stop keeps the running subtitle but disables the button. Across all rows, stop
        // is enabled exactly when stopRequested is false, whether or not the run is going.
        QTest::newRow("stop requested") << QueueMode::install << true << 1 << true << u"תור התקנה"_s
                                        << u"מתקין 2 מתוך 5"_s << u"1/5"_s << 0.2 << false;
        // Statuses below: two done, one failed, two skipped.
        QTest::newRow("ended after a stop")
            << QueueMode::install << false << 3 << true << u"תור התקנה"_s
            << u"הסתיים: 2 הצליחו, 1 נכשלו"_s << u"3/5"_s << 0.6 << false;
        // Here the button is hidden because running is false, yet it is enabled because no stop is
        // pending.
        QTest::newRow("ended, all run")
            << QueueMode::install << false << 5 << false << u"תור התקנה"_s
            << u"הסתיים: 2 הצליחו, 1 נכשלו"_s << u"5/5"_s << 1.0 << true;
    }
    void header()
    {
        QFETCH(QueueMode, mode);
        QFETCH(bool, running);
        QFETCH(int, index);
        QFETCH(bool, stopRequested);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, overall);
        QFETCH(double, fraction);
        QFETCH(bool, stopEnabled);
        test::UiFixture fixture;
        startQueue(fixture, 5, mode);
        AppState &state = fixture.state;
        // Statuses are set before the page exists, so the page reads them at construction and
        // needs no announce.
        const InstallStatus statuses[]
            = {InstallStatus::done, InstallStatus::failed, InstallStatus::done,
               InstallStatus::skipped, InstallStatus::skipped};
        for (int i = 0; i < 5; ++i)
            state.queue.entries[i]->status = statuses[i];
        state.queue.running = running;
        state.queue.index = index;
        state.queue.stopRequested = stopRequested;
        QueuePage page(state);
        show(page);
        QCOMPARE(page.header()->titleLabel()->text(), title);
        QCOMPARE(page.header()->subtitleLabel()->text(), subtitle);
        QVERIFY(page.showsOverall());
        QCOMPARE(page.overallText()->text(), overall);
        // fraction() returns an optional, so comparing against a filled optional also checks that
        // the bar is determinate.
        QCOMPARE(page.overallBar()->fraction(), std::optional(fraction));
        QCOMPARE(page.stopButton()->isVisibleTo(&page), running);
        QCOMPARE(page.stopButton()->isEnabled(), stopEnabled);
        QCOMPARE(page.hintText(), QString());
        QCOMPARE(page.cards().size(), 5);
    }

    // A total of 0 would make index/total a division by zero. The page must still give a
    // determinate 0.0 and the text 0/0.
    void emptyTotalLeavesTheBarEmpty()
    {
        test::UiFixture fixture;
        startQueue(fixture, 1);
        fixture.state.queue.total = 0;
        QueuePage page(fixture.state);
        QCOMPARE(page.overallBar()->fraction(), std::optional(0.0));
        QCOMPARE(page.overallText()->text(), u"0/0"_s);
    }

    // One card per status: icon, pill, exit code and the running program's own bar.
    void card_data()
    {
        // Each row sets one entry's status, progress and exit code. glyph 0 means the ring is
        // expected instead of a glyph. bar is -1 for no bar, 0 for indeterminate and 1 for
        // determinate.
        QTest::addColumn<QueueMode>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<std::optional<qint64>>("exitCode");
        QTest::addColumn<int>("glyph"); // 0: the ring
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("exitText");
        QTest::addColumn<int>("bar"); // -1 none, 0 indeterminate, 1 determinate
        const std::optional<double> none;
        const std::optional<qint64> noCode;
        QTest::newRow("waiting") << QueueMode::install << int(InstallStatus::waiting) << none
                                 << noCode << 0xE917 << u"ממתינה"_s << QString() << -1;
        // Progress 0.4 becomes 40 in the pill and gives a determinate bar. The next row has no
        // progress, so it expects a bar whose fraction is empty.
        QTest::newRow("removing at 40%")
            << QueueMode::uninstall << int(InstallStatus::installing) << std::optional(0.4)
            << noCode << 0 << u"מסירה 40%"_s << QString() << 1;
        QTest::newRow("installing, no progress")
            << QueueMode::install << int(InstallStatus::installing) << none << noCode << 0
            << u"מתקינה"_s << QString() << 0;
        // An exit line appears whenever exitCode holds a value, and never for the rows using
        // noCode. The removed row differs from done only in mode, so it shares the glyph but not
        // the pill wording.
        QTest::newRow("done") << QueueMode::install << int(InstallStatus::done)
                              << std::optional(1.0) << std::optional<qint64>(0) << 0xEC61
                              << u"הושלמה"_s << u"קוד יציאה: 0"_s << -1;
        QTest::newRow("removed") << QueueMode::uninstall << int(InstallStatus::done)
                                 << std::optional(1.0) << std::optional<qint64>(0) << 0xEC61
                                 << u"הוסרה"_s << u"קוד יציאה: 0"_s << -1;
        QTest::newRow("failed") << QueueMode::install << int(InstallStatus::failed)
                                << std::optional(1.0) << std::optional<qint64>(2316632070) << 0xEB90
                                << u"נכשלה (2316632070)"_s << u"קוד יציאה: 2316632070"_s << -1;
        // A code of -1 is shown unchanged, in both the pill and the exit line.
        QTest::newRow("failed to start")
            << QueueMode::install << int(InstallStatus::failed) << std::optional(1.0)
            << std::optional<qint64>(-1) << 0xEB90 << u"נכשלה (-1)"_s << u"קוד יציאה: -1"_s << -1;
        QTest::newRow("skipped") << QueueMode::install << int(InstallStatus::skipped) << none
                                 << noCode << 0xECE4 << u"דולגה"_s << QString() << -1;
        // Rows with progress 1.0 and a status other than installing expect no bar, so the bar
        // follows the status, not the progress alone.
        QTest::newRow("not checked")
            << QueueMode::install << int(InstallStatus::unchecked) << std::optional(1.0)
            << std::optional<qint64>(0) << 0xE9CE << u"לא נבדקה"_s << u"קוד יציאה: 0"_s << -1;
    }
    void card()
    {
        QFETCH(QueueMode, mode);
        QFETCH(int, status);
        QFETCH(std::optional<double>, progress);
        QFETCH(std::optional<qint64>, exitCode);
        QFETCH(int, glyph);
        QFETCH(QString, pill);
        QFETCH(QString, exitText);
        QFETCH(int, bar);
        test::UiFixture fixture;
        startQueue(fixture, 1, mode);
        AppEntry &entry = *fixture.state.queue.entries.first();
        entry.status = InstallStatus(status);
        entry.progress = progress;
        entry.exitCode = exitCode;
        // The status line is set apart from every pill text so the test can tell them apart. The
        // card must show it unchanged for each status.
        entry.statusText = u"Downloading https://example.com/setup.exe"_s;
        QueuePage page(fixture.state);
        show(page);
        // value(0) returns null instead of asserting when no card was built, and QVERIFY then
        // reports that.
        QueueCard *card = page.cards().value(0);
        QVERIFY(card);
        QCOMPARE(card->name(), u"Program 0"_s);
        QCOMPARE(card->statusText(), entry.statusText);
        QCOMPARE(card->showsRing(), glyph == 0);
        // shownGlyph is read only when a glyph is expected; for ring rows it may be empty.
        if (glyph)
            QCOMPARE(int(*card->shownGlyph()), glyph);
        QCOMPARE(card->pill()->text(), pill);
        // Checking presence first makes a missing or extra exit line fail as a plain mismatch
        // before the texts are compared.
        QCOMPARE(!card->exitCodeText().isEmpty(), !exitText.isEmpty());
        if (!exitText.isEmpty())
            QCOMPARE(card->exitCodeText(), exitText);
        QCOMPARE(card->showsBar(), bar >= 0);
        if (bar >= 0)
            QCOMPARE(card->barFraction() == std::nullopt, bar == 0);
    }

    // Reads statusIcon directly, with no page. Waiting and skipped must share one colour, and none
    // must still carry a glyph.
    void statusIconColours()
    {
        QCOMPARE(statusIcon(InstallStatus::done).color, QColor(0x107C10));
        QCOMPARE(statusIcon(InstallStatus::failed).color, QColor(0xC42B1C));
        QCOMPARE(statusIcon(InstallStatus::none).glyph, std::optional<Glyph>(0xE917));
        QCOMPARE(statusIcon(InstallStatus::waiting).color,
                 statusIcon(InstallStatus::skipped).color);
    }

    // The name is laid out by its own direction; a long status line is cut with an ellipsis.
    void cardTexts()
    {
        test::UiFixture fixture;
        startQueue(fixture, 2);
        // A Hebrew name must be laid out right to left, while the Latin "Program 1" stays left to
        // right.
        fixture.state.queue.entries[0]->name = u"וואטסאפ"_s;
        // The source text is 90 characters and already ends in an ellipsis, so only the size < 90
        // check proves the card cut it.
        fixture.state.queue.entries[1]->statusText = QString(89, u'x') + u'…';
        QueuePage page(fixture.state);
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QList<QueueCard *> cards = page.cards();
        QCOMPARE(cards[0]->nameDirection(), Qt::RightToLeft);
        QCOMPARE(cards[1]->nameDirection(), Qt::LeftToRight);
        // Narrowing from 700 to 420 forces the cut. qWait(20) lets the resize and relayout run
        // before the text is read.
        page.resize(420, 500);
        QTest::qWait(20);
        const QString shown = cards[1]->shownStatusText();
        QVERIFY2(shown.size() < 90 && shown.endsWith(u'…'), qPrintable(shown));
    }

    // Pressing stop asks AppState to stop; the button follows AppState's stop request, so it is
    // also disabled when the stop came from elsewhere (the install bar), until the next run.
    void stopFollowsTheStopRequest()
    {
        // The stop state changes three ways here: a click, a direct assignment followed by
        // announce, and requestStop called as from elsewhere.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        startQueue(fixture, 3);
        QueuePage page(state);
        page.show();
        QVERIFY(page.stopButton()->isEnabled());
        // The flag is set at once, but the button updates only after settle, which is why the
        // enabled check comes after it.
        QTest::mouseClick(page.stopButton(), Qt::LeftButton);
        QVERIFY(state.queue.stopRequested);
        test::UiFixture::settle();
        QVERIFY(!page.stopButton()->isEnabled());

        // A page built while a stop is pending reads the flag at construction and starts disabled.
        QueuePage other(state);
        QVERIFY(!other.stopButton()->isEnabled());
        // Clearing the flag emits nothing, so announce is what re-enables the button.
        state.queue.stopRequested = false; // a new run
        announce(fixture);
        QVERIFY(page.stopButton()->isEnabled());
        // Only settle follows, so requestStop itself has to notify the page.
        state.queue.requestStop(); // as the install bar does
        test::UiFixture::settle();
        QVERIFY(!page.stopButton()->isEnabled());
    }

    // While a run streams, the cards stay the same widgets, the list keeps its scroll position
    // and the focused control keeps the focus; a new run makes new cards.
    void streamingKeepsCardsScrollAndFocus()
    {
        // 40 entries at 500 px high make the list scroll, which the maximum > 0 check confirms.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        startQueue(fixture, 40);
        QueuePage page(state);
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollBar *scroll = page.cardList()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        // QPointer becomes null if its card is destroyed, so matching cards() later shows the same
        // widgets survived.
        scroll->setValue(scroll->maximum() / 2);
        const int position = scroll->value();
        // Focus checks need an active window. The focus is put on the stop button to see whether
        // updates move it.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.stopButton()->setFocus();
        QPointer<QueueCard> first = page.cards().first();
        QPointer<QueueCard> last = page.cards().last();

        // A program in view runs.
        const int index = page.cardList()->indexOf(first) + 1;
        AppEntry &running = *state.queue.entries[index];
        running.status = InstallStatus::installing;
        // changed is emitted once for the status; after that only progressed is emitted, for this
        // entry alone.
        Q_EMIT state.changed();
        // Its output and progress come as the queue reports them, one program at a time.
        for (int line = 0; line < 50; ++line) {
            running.statusText = u"line %1"_s.arg(line);
            running.progress = line / 50.0;
            Q_EMIT state.progressed(&running);
            if (line % 7 == 0)
                test::UiFixture::settle();
        }
        test::UiFixture::settle();
        // The last line is 49, so the bar should read 49/50 = 0.98.
        auto *card = static_cast<QueueCard *>(page.cardList()->rowAt(index));
        QCOMPARE(card->statusText(), u"line 49"_s);
        QCOMPARE(card->barFraction(), std::optional(49 / 50.0));
        QCOMPARE(page.cards().first(), first.data());
        QCOMPARE(page.cards().last(), last.data());
        QCOMPARE(scroll->value(), position);
        QCOMPARE(QApplication::focusWidget(), page.stopButton());

        // Another run starts at the top, its cards bound to its own programs.
        startQueue(fixture, 2);
        announce(fixture);
        QCOMPARE(scroll->value(), 0);
        QCOMPARE(page.cards().size(), 2);
        QCOMPARE(page.cards()[1]->name(), u"Program 1"_s);
        QCOMPARE(page.cards()[1]->statusText(), u"ממתינה"_s);
    }

    // A long queue: cards only for the programs in view, each bound to its own entry as the
    // list scrolls, and the running one followed live wherever it is.
    void longQueueBuildsTheCardsInView()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        // 200 entries, but fewer than 20 cards should exist, since only rows in view get built.
        startQueue(fixture, 200);
        QueuePage page(state);
        show(page);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.cards().size() < 20);
        QCOMPARE(page.cards().first()->name(), u"Program 0"_s);

        // Entry 197 is far out of view, and it is announced before scrolling, so the card built by
        // ensureVisible must read the entry's current state.
        AppEntry &running = *state.queue.entries[197];
        running.status = InstallStatus::installing;
        running.progress = 0.5;
        running.statusText = u"half way"_s;
        announce(fixture);
        // processEvents lets the scroll build the rows now in view.
        page.cardList()->ensureVisible(197);
        QCoreApplication::processEvents();
        // Fewer than 30 created rows shows that jumping to the end did not build the rows in
        // between.
        QVERIFY(page.cardList()->createdRowCount() < 30);
        auto *card = static_cast<QueueCard *>(page.cardList()->rowAt(197));
        QVERIFY(card);
        QCOMPARE(card->name(), u"Program 197"_s);
        QCOMPARE(card->statusText(), u"half way"_s);
        QVERIFY(card->showsRing());
        // Progress 0.5 shows as 50 in the pill, next to the ring.
        QCOMPARE(card->pill()->text(), u"מתקינה 50%"_s);
        // The waiting neighbour must show neither ring nor bar, so the running state stays on its
        // own card.
        auto *other = static_cast<QueueCard *>(page.cardList()->rowAt(196));
        QCOMPARE(other->name(), u"Program 196"_s);
        QVERIFY(!other->showsRing());
        QVERIFY(!other->showsBar());

        // The same card pointer is checked after another announce, so the card is updated in place
        // rather than rebuilt.
        running.statusText = u"almost"_s;
        running.progress = 0.9;
        announce(fixture);
        QCOMPARE(card->statusText(), u"almost"_s);
        QCOMPARE(card->barFraction(), std::optional(0.9));
    }
};

// QTEST_MAIN creates the QApplication and runs every slot. The moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestQueuePage)
#include "tst_queue_page.moc"
