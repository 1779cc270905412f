// The store search page on a simulated machine: what starts a search and what does not, the
// sources and the 25 + 40 limits, the result cards, adding to the list, the values that outlive
// the page, searches that end after the page was left or overlap, and the command-line search.
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"
#include "ui_fixture.h"

#include "state/startup_switches.h"
#include "ui/category_combo.h"
#include "ui/on_demand_list.h"
#include "ui/progress_line.h"
#include "ui/search/result_card.h"
#include "ui/search/search_page.h"
#include "ui/search/search_texts.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

QJsonObject package(const QString &id, const QString &name, const QString &source,
                    const QString &available = u"1.0"_s)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"source"_s, source}, {u"available"_s, available}};
}

// 30 Store and 45 winget packages named "Tool …", the Store's Git, winget's Git under an id in
// other letter case than the list's, and a Hebrew-named Store app.
QJsonObject searchMachine(int openMs = 0)
{
    QJsonArray packages;
    for (int i = 0; i < 30; ++i)
        packages.append(package(u"9TOOL%1"_s.arg(i, 4, 10, QChar(u'0')), u"Tool Store %1"_s.arg(i),
                                u"msstore"_s));
    for (int i = 0; i < 45; ++i)
        packages.append(
            package(u"Vendor.Tool%1"_s.arg(i), u"Tool %1"_s.arg(i), u"winget"_s, u"2.%1"_s.arg(i)));
    packages.append(package(u"GIT.GIT"_s, u"Git"_s, u"winget"_s, u"2.47.1"_s));
    packages.append(package(u"9GITSTORE"_s, u"Git Store"_s, u"msstore"_s));
    packages.append(package(u"9HEBREW"_s, u"מילון עברי"_s, u"msstore"_s));
    return {{u"elevated"_s, true},
            {u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s},
                                      {u"era"_s, u"classic"_s},
                                      {u"openMs"_s, openMs}}},
            {u"packages"_s, packages}};
}

// A list, winget located on a simulated machine, and search values of the test's own.
struct SearchFixture
{
    explicit SearchFixture(int openMs = 0)
        : machine(searchMachine(openMs))
    {
        pendingSearch.reset();
        state.wingetFound = test::awaitTask(state.winget.locate());
        state.initializing = false;
    }

    int summaries() const
    {
        return int(std::count_if(state.logLines.cbegin(), state.logLines.cend(),
                                 [](const QString &line) { return line.contains(u"] חיפוש \""); }));
    }
    QStringList searchCalls() const
    {
        QStringList found;
        for (const QJsonValue &call : machine.calls()) {
            const QJsonArray args = call.toObject().value(u"args").toArray();
            if (args.first().toString() == u"search")
                found.append(args.at(1).toString() + u'@' + args.at(3).toString());
        }
        return found;
    }

    test::SimMachine machine;
    test::UiFixture ui;
    AppState &state = ui.state;
    SearchValues values;
};

// Shown, so that the list builds the cards in view.
void show(SearchPage &page)
{
    page.resize(900, 900);
    page.show();
}

void typeQuery(SearchPage &page, const QString &query)
{
    page.queryBox()->setText(query);
}

void pressEnter(SearchPage &page)
{
    QTest::keyClick(page.queryBox(), Qt::Key_Return);
}

// Waits for the page's search to end.
bool searchEnded(SearchPage &page)
{
    return QTest::qWaitFor([&page] { return !page.isSearching(); }, 20000);
}

QStringList sourcesOf(const QList<WingetPackage> &results)
{
    QStringList sources;
    for (const WingetPackage &package : results)
        sources.append(package.source);
    return sources;
}

ResultCard *cardFor(SearchPage &page, const QString &id)
{
    for (ResultCard *card : page.resultCards()) {
        if (card->package().id == id)
            return card;
    }
    return nullptr;
}

void pickSource(SearchPage &page, const QString &value)
{
    QComboBox *combo = page.sourceCombo();
    const int index = combo->findData(value);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace

class TestSearchPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareApplication(*qApp);
        test::watchForAbandonedProcesses();
    }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }
    void cleanup() { tolvane::pendingSearch.reset(); }

    // Neither the button nor Enter searches for a query of blanks, or while winget is missing
    // (then the button is disabled too).
    void nothingToSearchStartsNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("wingetFound");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << u"   "_s << true;
        QTest::newRow("tabs and blanks") << u" \t \t"_s << true;
        QTest::newRow("winget missing") << u"tool"_s << false;
    }
    void nothingToSearchStartsNothing()
    {
        QFETCH(QString, query);
        QFETCH(bool, wingetFound);
        SearchFixture fixture;
        fixture.state.wingetFound = wingetFound;
        SearchPage page(fixture.state, fixture.values);
        show(page);
        typeQuery(page, query);
        QCOMPARE(page.searchButton()->isEnabled(), wingetFound);
        pressEnter(page);
        page.search(); // what the button does
        QVERIFY(!page.isSearching());
        QTest::qWait(50);
        QCOMPARE(fixture.searchCalls(), QStringList());
        QCOMPARE(fixture.values.lastQuery, std::nullopt);
        QCOMPARE(page.emptyText(), uitext::searchPrompt);
    }

    // "all" shows at most 25 Store results first, then at most 40 of winget; one source alone
    // is searched alone, with its own limit. The query is searched trimmed.
    void sourcesAndLimits_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("store");
        QTest::addColumn<int>("winget");
        QTest::newRow("all") << u"all"_s << QStringList{u"tool@msstore"_s, u"tool@winget"_s} << 25
                             << 40;
        QTest::newRow("msstore") << u"msstore"_s << QStringList{u"tool@msstore"_s} << 25 << 0;
        QTest::newRow("winget") << u"winget"_s << QStringList{u"tool@winget"_s} << 0 << 40;
    }
    void sourcesAndLimits()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, calls);
        QFETCH(int, store);
        QFETCH(int, winget);
        SearchFixture fixture;
        SearchPage page(fixture.state, fixture.values);
        show(page);
        pickSource(page, source);
        QCOMPARE(fixture.values.source, source);
        QCOMPARE(fixture.searchCalls(), QStringList()); // a choice does not search
        typeQuery(page, u"  tool "_s);
        QTest::mouseClick(page.searchButton(), Qt::LeftButton);
        QVERIFY(page.isSearching());
        QVERIFY(!page.searchButton()->isEnabled());
        QVERIFY(page.busyBar()->isVisibleTo(&page));
        QVERIFY(searchEnded(page));
        QVERIFY(page.searchButton()->isEnabled());
        QVERIFY(!page.busyBar()->isVisibleTo(&page));

        QStringList sorted = fixture.searchCalls();
        sorted.sort();
        QCOMPARE(sorted, calls);
        const QStringList expected
            = QStringList(store, u"msstore"_s) + QStringList(winget, u"winget"_s);
        QCOMPARE(sourcesOf(fixture.values.results), expected);
        QCOMPARE(page.resultList()->count(), store + winget);
        QCOMPARE(page.resultCards().first()->package().name,
                 store ? u"Tool Store 0"_s : u"Tool 0"_s);
        QCOMPARE(fixture.values.lastQuery, u"tool"_s);
        QCOMPARE(page.emptyText(), QString());
    }

    void resultDetail_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("detail");
        QTest::newRow("version") << u"2.47.1"_s << u"Git.Git  ·  2.47.1"_s;
        QTest::newRow("Unknown") << u"Unknown"_s << u"Git.Git"_s;
        QTest::newRow("none") << QString() << u"Git.Git"_s;
        QTest::newRow("unknown in lower case is a version")
            << u"unknown"_s << u"Git.Git  ·  unknown"_s;
    }
    void resultDetail()
    {
        QFETCH(QString, version);
        QFETCH(QString, detail);
        QCOMPARE(tolvane::resultDetail({u"Git"_s, u"Git.Git"_s, version, u"winget"_s}), detail);
    }

    // A card: the name in its own direction, the id line left to right, the source badge, and
    // "ברשימה" (disabled) only for a program of the same source whose id differs at most in case.
    void resultCards()
    {
        SearchFixture fixture;
        SearchPage page(fixture.state, fixture.values);
        show(page);
        typeQuery(page, u"git"_s);
        pressEnter(page);
        QVERIFY(page.isSearching());
        QVERIFY(searchEnded(page));
        QCOMPARE(page.resultCards().size(), 2);

        ResultCard *winget = cardFor(page, u"GIT.GIT"_s);
        QVERIFY(winget);
        QVERIFY(winget->showsInList());
        QVERIFY(!winget->addButton()->isEnabled());
        QCOMPARE(winget->addButton()->text(), uitext::inList);
        QCOMPARE(winget->detailLabel()->text(), u"GIT.GIT  ·  2.47.1"_s);
        QCOMPARE(winget->detailLabel()->textDirection(), Qt::LeftToRight);
        QCOMPARE(winget->nameLabel()->textDirection(), Qt::LeftToRight);

        ResultCard *store = cardFor(page, u"9GITSTORE"_s);
        QVERIFY(store);
        QVERIFY(!store->showsInList());
        QVERIFY(store->addButton()->isEnabled());
        QCOMPARE(store->addButton()->text(), uitext::addToList);
        QCOMPARE(store->detailLabel()->text(), u"9GITSTORE"_s); // the Store gives "Unknown"

        typeQuery(page, u"מילון"_s);
        pressEnter(page);
        QVERIFY(searchEnded(page));
        QCOMPARE(page.resultCards().size(), 1);
        QCOMPARE(page.resultCards().first()->nameLabel()->textDirection(), Qt::RightToLeft);
    }

    // Adding: the card turns into "ברשימה"; the program is ticked, in the chosen category. A
    // chosen category that was deleted meanwhile is shown as "general", and that is where the
    // program goes.
    void addingAResult_data()
    {
        QTest::addColumn<bool>("deleteChosen");
        QTest::addColumn<QString>("category");
        QTest::newRow("chosen category") << false << u"media"_s;
        QTest::newRow("chosen category deleted") << true << u"general"_s;
    }
    void addingAResult()
    {
        QFETCH(bool, deleteChosen);
        QFETCH(QString, category);
        SearchFixture fixture;
        SearchPage page(fixture.state, fixture.values);
        show(page);
        CategoryCombo *combo = page.categoryChoice();
        QCOMPARE(combo->toolTip(), uitext::categoryComboTip);
        QCOMPARE(combo->shownCategoryId(), u"general"_s);
        const int media = combo->findData(u"media"_s);
        combo->setCurrentIndex(media);
        Q_EMIT combo->activated(media);
        QCOMPARE(fixture.values.category, u"media"_s);
        if (deleteChosen) {
            fixture.state.deleteCategory(fixture.state.categoryById(u"media"_s));
            test::UiFixture::settle();
            QCOMPARE(combo->shownCategoryId(), u"general"_s);
        }

        typeQuery(page, u"Git Store"_s);
        pressEnter(page);
        QVERIFY(searchEnded(page));
        ResultCard *card = cardFor(page, u"9GITSTORE"_s);
        QVERIFY(card);
        QTest::mouseClick(card->addButton(), Qt::LeftButton);
        QTRY_VERIFY(card->showsInList());
        QVERIFY(!card->addButton()->isEnabled());
        QCOMPARE(card->addButton()->text(), uitext::inList);
        const auto added = fixture.state.apps.last();
        QCOMPARE(added->id, u"9GITSTORE"_s);
        QCOMPARE(added->name, u"Git Store"_s);
        QCOMPARE(added->source, u"msstore"_s);
        QCOMPARE(added->category, category);
        QVERIFY(added->selected);
    }

    // Query, source, category and results are there again when the page comes back.
    void valuesOutlastThePage()
    {
        SearchFixture fixture;
        {
            SearchPage page(fixture.state, fixture.values);
            show(page);
            pickSource(page, u"winget"_s);
            const int tools = page.categoryChoice()->findData(u"tools"_s);
            Q_EMIT page.categoryChoice()->activated(tools);
            typeQuery(page, u"tool 1"_s);
            pressEnter(page);
            QVERIFY(searchEnded(page));
            typeQuery(page, u"typed, not searched"_s);
        }
        SearchPage again(fixture.state, fixture.values);
        show(again);
        QCOMPARE(again.queryBox()->text(), u"typed, not searched"_s);
        QCOMPARE(again.sourceCombo()->currentData().toString(), u"winget"_s);
        QCOMPARE(again.categoryChoice()->shownCategoryId(), u"tools"_s);
        QCOMPARE(again.resultList()->count(), 11); // Tool 1 and Tool 10 … 19
        QCOMPARE(again.resultCards().first()->package().id, u"Vendor.Tool1"_s);
        QVERIFY(!again.isSearching());
    }

    // A search that ends after its page was left stores nothing; the next page is not searching.
    void searchEndingAfterLeavingIsDropped()
    {
        SearchFixture fixture(300);
        auto page = std::make_unique<SearchPage>(fixture.state, fixture.values);
        show(*page);
        typeQuery(*page, u"git"_s);
        pressEnter(*page);
        QVERIFY(searchEnded(*page));
        typeQuery(*page, u"tool"_s);
        pressEnter(*page);
        QVERIFY(page->isSearching());
        page.reset();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.summaries(), 2, 20000);
        test::UiFixture::settle();
        QCOMPARE(fixture.values.lastQuery, u"git"_s);
        QCOMPARE(fixture.values.results.size(), 2);
        SearchPage again(fixture.state, fixture.values);
        show(again);
        QVERIFY(!again.isSearching());
        QVERIFY(again.searchButton()->isEnabled());
        QCOMPARE(again.resultList()->count(), 2);
    }

    // Enter searches also while a search runs; each search stores its results as it ends, so
    // the last to end is shown, and the first to end clears `searching`. Earlier results stay
    // in view while a search runs.
    void overlappingSearches()
    {
        SearchFixture fixture(600);
        SearchPage page(fixture.state, fixture.values);
        show(page);
        QCOMPARE(page.emptyText(), uitext::searchPrompt);
        typeQuery(page, u"zzz"_s);
        pressEnter(page);
        QCOMPARE(page.emptyText(), uitext::searching);
        QVERIFY(searchEnded(page));
        QCOMPARE(page.emptyText(), u"לא נמצאו תוצאות עבור \"zzz\""_s);

        typeQuery(page, u"git"_s);
        pressEnter(page);
        QVERIFY(searchEnded(page));
        typeQuery(page, u"tool"_s);
        pressEnter(page);
        QTest::qWait(250);
        typeQuery(page, u"git store"_s);
        pressEnter(page);
        QVERIFY(page.isSearching());
        QVERIFY(!page.searchButton()->isEnabled());
        QCOMPARE(page.resultList()->count(), 2); // the git results, under the running bar

        // The first of the two to end clears the flag while the other still runs.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.summaries() >= 3, 20000);
        test::UiFixture::settle();
        if (fixture.summaries() == 3) {
            QVERIFY(!page.isSearching());
            QVERIFY(page.searchButton()->isEnabled());
        }
        QTRY_COMPARE_WITH_TIMEOUT(fixture.summaries(), 4, 20000);
        QVERIFY(!page.isSearching());
        test::UiFixture::settle();
        const QString last = fixture.state.logLines.last();
        const QString lastQuery = last.contains(u"\"tool\""_s) ? u"tool"_s : u"git store"_s;
        QCOMPARE(fixture.values.lastQuery, lastQuery);
        QCOMPARE(page.resultList()->count(), lastQuery == u"tool" ? 65 : 1);
    }

    // The command-line search waits for winget: the query box shows it only once winget is
    // found, and the search runs without a click; it is consumed once. When winget is never
    // found it never reaches the query box; an empty text opens the page without a search.
    void commandLineSearch_data()
    {
        QTest::addColumn<std::optional<QString>>("pending");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("searches");
        QTest::newRow("winget found later") << std::optional(u"git"_s) << true << u"git"_s << 1;
        QTest::newRow("not trimmed in the box")
            << std::optional(u" git "_s) << true << u" git "_s << 1;
        QTest::newRow("winget never found") << std::optional(u"git"_s) << false << QString() << 0;
        QTest::newRow("empty text") << std::optional(QString()) << true << QString() << 0;
    }
    void commandLineSearch()
    {
        QFETCH(std::optional<QString>, pending);
        QFETCH(bool, found);
        QFETCH(QString, query);
        QFETCH(int, searches);
        SearchFixture fixture;
        AppState &state = fixture.state;
        state.initializing = true;
        state.wingetFound = false;
        tolvane::pendingSearch = pending;
        SearchPage page(state, fixture.values);
        test::UiFixture::settle();
        QCOMPARE(page.queryBox()->text(), QString());
        QCOMPARE(tolvane::pendingSearch, pending);

        state.initializing = false;
        state.wingetFound = found;
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(page.queryBox()->text(), query);
        QCOMPARE(tolvane::pendingSearch.has_value(), !found);
        QVERIFY(searchEnded(page));
        QTest::qWait(50);
        QCOMPARE(fixture.summaries(), searches);

        // Consumed once: a later drawing, or another page, does not search again.
        Q_EMIT state.changed();
        test::UiFixture::settle();
        SearchPage again(state, fixture.values);
        show(again);
        test::UiFixture::settle();
        QVERIFY(searchEnded(again));
        QCOMPARE(fixture.summaries(), searches);
    }
};

QTEST_MAIN(TestSearchPage)
#include "tst_search_page.moc"
