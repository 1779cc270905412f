// The shell: which page and entry are selected and highlighted, the pane's badges, tiles and
// status chip as AppState changes, and the category tiles as drop targets.
#include "ui_fixture.h"

#include "ui/app_drag.h"
#include "ui/categories/edit_category_dialog.h"
#include "ui/categories/manage_categories_dialog.h"
#include "ui/glyph.h"
#include "ui/programs/apps_page.h"
#include "ui/shell/category_tile.h"
#include "ui/shell/home_shell.h"
#include "ui/shell/nav_entry.h"
#include "ui/shell/winget_chip.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Which of the pane's entries and tiles are highlighted, as one text: "apps", "installed",
// "search", "queue", "log" and "tile:<id>", in pane order.
QString highlighted(const HomeShell &shell)
{
    QStringList on;
    // Index 0 of names is never read: page 0 is checked on its own so that "installed" can follow
    // "apps", which keeps the text in pane order, e.g. "apps installed search" if all three were
    // lit.
    const char *names[] = {"apps", "search", "queue", "log"};
    if (shell.navEntry(0)->isHighlighted())
        on.append(u"apps"_s);
    if (shell.installedEntry()->isHighlighted())
        on.append(u"installed"_s);
    // Pages 1 to 3 are search, queue and log, matching names[1] to names[3].
    for (int page = 1; page < 4; ++page) {
        if (shell.navEntry(page)->isHighlighted())
            on.append(QString::fromLatin1(names[page]));
    }
    // Tiles are listed in the order shell.tiles() returns them, so two lit tiles would read
    // "tile:tools tile:media" in that order.
    for (const CategoryTile *tile : shell.tiles()) {
        if (tile->isHighlighted())
            on.append(u"tile:"_s + tile->categoryId());
    }
    // When nothing is lit the join yields an empty string, which is what the deleted-category test
    // compares against QString().
    return on.join(u' ');
}

// Linear search over state.apps by id; returns the raw entry held in the list, or nullptr when no
// entry has that id.
AppEntry *appById(AppState &state, const QString &id)
{
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry.get();
    }
    return nullptr;
}

// A drag of `entry` entering `tile`; whether the tile took it.
bool dragEnter(CategoryTile *tile, const QMimeData *data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starting unaccepted means a true result can only come from the tile's handler accepting the
    // enter.
    enter.setAccepted(false);
    // sendEvent delivers synchronously, so the accepted flag is final once it returns.
    QApplication::sendEvent(tile, &enter);
    return enter.isAccepted();
}

void drop(CategoryTile *tile, const QMimeData *data)
{
    // Sent at the same point as the enter. Its acceptance is not checked; callers judge the drop
    // by its effect on the state and the tile.
    QDropEvent event(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &event);
}

} // namespace

// Each test builds its own UiFixture and HomeShell, so no state carries between tests. The
// fixture's state has the categories tools, media, odd and general, and Git.Git sits in tools.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test so that every shell is built on a prepared application.
    void initTestCase() { prepareApplication(*qApp); }

    // Rows map an initial page index to its identity and highlight; page 0 yields "apps-all"
    // because no category is selected yet.
    void initialPageIsSelected_data()
    {
        QTest::addColumn<int>("initialPage");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("highlight");
        QTest::newRow("my programs") << 0 << u"apps-all"_s << u"apps"_s;
        QTest::newRow("search") << 1 << u"search"_s << u"search"_s;
        QTest::newRow("queue") << 2 << u"queue"_s << u"queue"_s;
        QTest::newRow("log") << 3 << u"log"_s << u"log"_s;
    }
    void initialPageIsSelected()
    {
        QFETCH(int, initialPage);
        QFETCH(QString, identity);
        QFETCH(QString, highlight);
        test::UiFixture fixture;
        HomeShell shell(fixture.state, initialPage);
        QCOMPARE(shell.selectedPage(), initialPage);
        // Whatever the start page, no category is selected at first.
        QCOMPARE(shell.selectedCategory(), std::nullopt);
        QCOMPARE(shell.pageIdentity(), identity);
        QCOMPARE(highlighted(shell), highlight);
        QVERIFY(shell.currentPage());
        // Only the log page's object name is checked.
        if (initialPage == 3)
            QCOMPARE(shell.currentPage()->objectName(), u"logPage"_s);
    }

    // Clicks through the pane: what each click selects, what is highlighted, and whether the
    // page was created afresh (its identity changed) or kept.
    void clicksSelectPagesAndCategories()
    {
        test::UiFixture fixture;
        HomeShell shell(fixture.state, 0);
        // QVERIFY inside the lambda returns from the lambda only, so a null widget records a
        // failure and skips that click.
        const auto click = [&](QWidget *widget) {
            QVERIFY(widget);
            QTest::mouseClick(widget, Qt::LeftButton);
        };
        // QPointer turns null when the widget is deleted, which is how the test tells a freshly
        // built page from a kept one.
        QPointer<QWidget> page = shell.currentPage();

        click(shell.tileFor(u"media"_s));
        QCOMPARE(shell.selectedPage(), 0);
        QCOMPARE(shell.selectedCategory(), u"media"_s);
        QCOMPARE(shell.pageIdentity(), u"apps-media"_s);
        QCOMPARE(highlighted(shell), u"tile:media"_s);
        // The identity went from "apps-all" to "apps-media", so the old page was destroyed.
        QVERIFY2(page.isNull(), "another category makes a fresh page");
        page = shell.currentPage();

        // The same tile again: same identity, the page stays.
        click(shell.tileFor(u"media"_s));
        // An unchanged identity keeps the very same page widget.
        QCOMPARE(shell.currentPage(), page.data());

        // Other pages keep the category but highlight no tile.
        click(shell.navEntry(3));
        QCOMPARE(shell.selectedPage(), 3);
        QCOMPARE(shell.selectedCategory(), u"media"_s);
        QCOMPARE(shell.pageIdentity(), u"log"_s);
        QCOMPARE(highlighted(shell), u"log"_s);
        // Leaving for the log page destroyed the media page, since the identity changed to "log".
        QVERIFY(page.isNull());

        click(shell.installedEntry());
        QCOMPARE(shell.selectedPage(), 0);
        // The installed entry selects page 0 with kInstalledKey as category, giving the identity
        // "apps-@installed".
        QCOMPARE(shell.selectedCategory(), AppsPage::kInstalledKey);
        QCOMPARE(shell.pageIdentity(), u"apps-@installed"_s);
        QCOMPARE(highlighted(shell), u"installed"_s);

        click(shell.navEntry(1));
        // Moving to search keeps the installed key as the selected category.
        QCOMPARE(shell.selectedCategory(), AppsPage::kInstalledKey);
        QCOMPARE(highlighted(shell), u"search"_s);

        // My programs always leads to the whole list.
        click(shell.tileFor(u"tools"_s));
        QCOMPARE(highlighted(shell), u"tile:tools"_s);
        page = shell.currentPage();
        // Unlike the other entries, this one clears the category rather than keeping tools.
        click(shell.navEntry(0));
        QCOMPARE(shell.selectedPage(), 0);
        QCOMPARE(shell.selectedCategory(), std::nullopt);
        QCOMPARE(shell.pageIdentity(), u"apps-all"_s);
        QCOMPARE(highlighted(shell), u"apps"_s);
        QVERIFY(page.isNull());
    }

    void deletedSelectedCategoryHighlightsNothing()
    {
        test::UiFixture fixture;
        HomeShell shell(fixture.state, 0);
        // Select odd first so its deletion hits the selected category.
        QTest::mouseClick(shell.tileFor(u"odd"_s), Qt::LeftButton);
        fixture.state.deleteCategory(fixture.state.categoryById(u"odd"_s));
        // Lets the shell's pending response to the deletion run before anything is checked.
        test::UiFixture::settle();
        QCOMPARE(shell.tileFor(u"odd"_s), nullptr);
        // Four tiles less odd leaves three.
        QCOMPARE(shell.tiles().size(), 3);
        QCOMPARE(highlighted(shell), QString());
        // The selection still holds the deleted id; only its highlight is gone.
        QCOMPARE(shell.selectedCategory(), u"odd"_s);
    }

    void badgesFollowTheState()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        // At start only the apps entry and the installed entry carry badges; the loop below checks
        // that the three other pages have none.
        QCOMPARE(shell.navEntry(0)->badge(), u"4"_s);
        QCOMPARE(shell.installedEntry()->badge(), u"0"_s);
        QVERIFY(!shell.installedEntry()->isBusy());
        for (int page = 1; page < 4; ++page)
            QCOMPARE(shell.navEntry(page)->badge(), std::nullopt);

        // Two entries marked installed should lift the installed badge from "0" to "2".
        state.apps[0]->installed = true;
        state.apps[2]->installed = true;
        state.queue.running = true;
        state.queue.total = 3;
        state.queue.index = 0;
        // The fields were written directly, so changed must be emitted by hand for the shell to
        // refresh.
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(shell.installedEntry()->badge(), u"2"_s);
        // While the queue runs its badge reads index/total, here 0 of 3.
        QCOMPARE(shell.navEntry(2)->badge(), u"0/3"_s);

        state.queue.index = 2;
        state.installed.scanning = true;
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(shell.navEntry(2)->badge(), u"2/3"_s);
        // A running scan marks the installed entry busy.
        QVERIFY(shell.installedEntry()->isBusy());

        state.queue.running = false;
        state.installed.scanning = false;
        Q_EMIT state.changed();
        test::UiFixture::settle();
        // Once the queue stops the badge disappears, even though index still reads 2.
        QCOMPARE(shell.navEntry(2)->badge(), std::nullopt);
        QVERIFY(!shell.installedEntry()->isBusy());
        // The count survives the end of the scan.
        QCOMPARE(shell.installedEntry()->badge(), u"2"_s);
    }

    void tilesFollowCategoriesInOrder()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        const auto ids = [&] {
            QStringList list;
            for (const CategoryTile *tile : shell.tiles())
                list.append(tile->categoryId());
            return list;
        };
        // Tile order follows the order of state.categories.
        QCOMPARE(ids(), QStringList({u"tools"_s, u"media"_s, u"odd"_s, u"general"_s}));
        // tools holds two programs, while odd holds none and still gets a tile.
        QCOMPARE(shell.tileFor(u"tools"_s)->count(), 2);
        QCOMPARE(shell.tileFor(u"odd"_s)->count(), 0);
        QCOMPARE(shell.tileFor(u"media"_s)->glyph(), Glyph(0xE72E)); // lock
        QCOMPARE(shell.tileFor(u"odd"_s)->glyph(), Glyph(0xE838));   // not in the table
        QCOMPARE(shell.tileFor(u"tools"_s)->glyph(), Glyph(0xECED)); // toolbox

        // Moved: the same tile widgets in the new order.
        CategoryTile *tools = shell.tileFor(u"tools"_s);
        // Moves tools from index 0 to index 2: [tools, media, odd, general] becomes [media, odd,
        // tools, general].
        state.moveCategory(0, 2);
        test::UiFixture::settle();
        QCOMPARE(ids(), QStringList({u"media"_s, u"odd"_s, u"tools"_s, u"general"_s}));
        // The pointer is the same, so tiles are reordered rather than rebuilt.
        QCOMPARE(shell.tileFor(u"tools"_s), tools);

        // No categories: no tiles, the heading and its buttons stay.
        state.categories.clear();
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QVERIFY(shell.tiles().isEmpty());
        QVERIFY(shell.findChild<TextLabel *>(u"categoriesHeading"_s));
        QVERIFY(!shell.newCategoryButton()->isHidden());
        QVERIFY(!shell.manageCategoriesButton()->isHidden());
        QCOMPARE(shell.newCategoryButton()->toolTip(), u"קטגוריה חדשה"_s);
        QCOMPARE(shell.manageCategoriesButton()->toolTip(),
                 u"ניהול קטגוריות (שם, סמל, סדר, מחיקה)"_s);
    }

    void headingButtonsOpenTheDialogs()
    {
        test::UiFixture fixture;
        // The full window is used because the dialogs are looked up as its children.
        TolvaneApp window(fixture.state, 0);
        window.resize(1200, 800);
        window.show();
        HomeShell *shell = window.shell();
        QTest::mouseClick(shell->newCategoryButton(), Qt::LeftButton);
        auto *editor = window.findChild<EditCategoryDialog *>();
        QVERIFY(editor);
        QCOMPARE(editor->title(), u"קטגוריה חדשה"_s);
        // The editor is closed before the second button is clicked.
        editor->done(false);
        QTest::mouseClick(shell->manageCategoriesButton(), Qt::LeftButton);
        auto *manager = window.findChild<ManageCategoriesDialog *>();
        QVERIFY(manager);
        QCOMPARE(manager->title(), u"ניהול קטגוריות"_s);
    }

    void chipTellsWingetState_data()
    {
        QTest::addColumn<bool>("initializing");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("glyph");
        // In the locating row the glyph column is 0 and is never read, because glyphs are only
        // checked when the chip is not busy.
        QTest::newRow("locating") << true << true << true << u"מאתר את winget..."_s << true << 0;
        // A winget without version text: the administrator part follows "winget " directly.
        QTest::newRow("found, administrator")
            << false << true << true << u"winget  · מנהל"_s << false << 0xEC61;
        QTest::newRow("found, not administrator")
            << false << true << false << u"winget  · ללא מנהל"_s << false << 0xEC61;
        // Here elevated is true, yet the expected text has no administrator part once winget is
        // missing.
        QTest::newRow("missing") << false << false << true << u"winget לא נמצא"_s << false
                                 << 0xEB90;
    }
    void chipTellsWingetState()
    {
        QFETCH(bool, initializing);
        QFETCH(bool, found);
        QFETCH(bool, elevated);
        QFETCH(QString, text);
        QFETCH(bool, busy);
        QFETCH(int, glyph);
        test::UiFixture fixture;
        // Set before the shell exists, so the chip picks these values up when it is built, without
        // a changed signal.
        fixture.state.initializing = initializing;
        fixture.state.wingetFound = found;
        fixture.state.elevated = elevated;
        HomeShell shell(fixture.state, 0);
        QCOMPARE(shell.chip()->text(), text);
        QCOMPARE(shell.chip()->isBusy(), busy);
        if (!busy)
            QCOMPARE(shell.chip()->symbol()->glyph(), Glyph(glyph));
    }

    void tileAcceptsOnlyAProgramOfAnotherCategory()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        AppEntry *git = appById(state, u"Git.Git"_s); // in "tools"
        std::unique_ptr<QMimeData> gitData(appEntryMimeData(*git));
        // A tile refuses a program already in its category but takes it for any other, including
        // the empty odd.
        QVERIFY(!shell.tileFor(u"tools"_s)->accepts(gitData.get()));
        QVERIFY(shell.tileFor(u"media"_s)->accepts(gitData.get()));
        QVERIFY(shell.tileFor(u"odd"_s)->accepts(gitData.get()));

        // Plain text holding the id is refused; only data made by appEntryMimeData counts.
        QMimeData text;
        text.setText(u"Git.Git"_s);
        QVERIFY(!shell.tileFor(u"media"_s)->accepts(&text));

        // A program that left the list while it was dragged.
        std::unique_ptr<QMimeData> goneData(appEntryMimeData(*state.apps.last()));
        // No changed signal is emitted: accepts must look the program up in the current list at
        // the time it is asked.
        state.apps.removeLast();
        QVERIFY(!shell.tileFor(u"media"_s)->accepts(goneData.get()));
    }

    void dragOverOwnTileChangesNothing()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        AppEntry *git = appById(state, u"Git.Git"_s);
        std::unique_ptr<QMimeData> data(appEntryMimeData(*git));
        CategoryTile *tools = shell.tileFor(u"tools"_s);
        // Snapshot of the log, to prove the rejected drop adds no line.
        const QStringList logBefore = state.logLines;

        // The enter is refused, so no drop highlight appears.
        QVERIFY(!dragEnter(tools, data.get()));
        QVERIFY(!tools->isDropHighlighted());
        // The drop is sent anyway, to check that the tile ignores a drop it refused on enter.
        drop(tools, data.get());
        test::UiFixture::settle();
        QCOMPARE(git->category, u"tools"_s);
        QCOMPARE(state.logLines, logBefore);
        QCOMPARE(tools->count(), 2);
    }

    void dropMovesTheProgramAndKeepsTheSelection()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        // Selecting tools first lets the test check that moving a program out of the selected
        // category keeps the page and selection.
        QTest::mouseClick(shell.tileFor(u"tools"_s), Qt::LeftButton);
        QWidget *page = shell.currentPage();
        AppEntry *git = appById(state, u"Git.Git"_s);
        std::unique_ptr<QMimeData> data(appEntryMimeData(*git));
        CategoryTile *media = shell.tileFor(u"media"_s);

        QVERIFY(dragEnter(media, data.get()));
        QVERIFY(media->isDropHighlighted());
        // A drag leave must clear the drop highlight that the enter set.
        QDragLeaveEvent leave;
        QApplication::sendEvent(media, &leave);
        QVERIFY(!media->isDropHighlighted());

        QVERIFY(dragEnter(media, data.get()));
        drop(media, data.get());
        QVERIFY(!media->isDropHighlighted());
        // The category changes at once on drop, before settle; the tile counts below need settle.
        QCOMPARE(git->category, u"media"_s);
        test::UiFixture::settle();
        // media goes from 1 to 2 and tools from 2 to 1.
        QCOMPARE(media->count(), 2);
        QCOMPARE(shell.tileFor(u"tools"_s)->count(), 1);
        QCOMPARE(shell.selectedPage(), 0);
        QCOMPARE(shell.selectedCategory(), u"tools"_s);
        // The selected page widget survives the move and is not rebuilt.
        QCOMPARE(shell.currentPage(), page);
        QCOMPARE(highlighted(shell), u"tile:tools"_s);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
