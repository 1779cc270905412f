// The programs page, its rows, its install bar and their dialogs, driven by clicks and typing:
// what each form of the page shows, what the tool row ticks, what a row shows in each state
// and what its buttons and menu do, and what the confirmations and the silent-settings dialog
// say and start.
#include "ui_fixture.h"

#include "ui/app_drag.h"
#include "ui/category_combo.h"
#include "ui/on_demand_list.h"
#include "ui/page_header.h"
#include "ui/pill.h"
#include "ui/programs/add_manual_dialog.h"
#include "ui/programs/app_row.h"
#include "ui/programs/apps_page.h"
#include "ui/programs/confirm_remove_from_list.h"
#include "ui/programs/edit_tweaks_dialog.h"
#include "ui/programs/install_bar.h"
#include "ui/programs/install_confirmations.h"
#include "ui/programs/others_section.h"
#include "ui/queue_status_pill.h"
#include "ui/shell/category_tile.h"
#include "ui/shell/home_shell.h"
#include "ui/text_label.h"
#include "ui/tolvane_app.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// The page in a window of the program's size, right to left.
struct PageHost
{
    // The page is a plain child of the window and is not placed in a layout, so it is sized to the
    // window by hand. show() and processEvents() let the page lay out and build its rows before
    // any check reads them. A nullopt key means the whole list.
    PageHost(AppState &state, std::optional<QString> key)
    {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 760);
        page = new AppsPage(state, std::move(key), &window);
        page->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }
    // Owns the page as a child widget, so the page is destroyed with the host.
    QWidget window;
    AppsPage *page = nullptr;
};

// Keeps the order of the entries, so comparisons also check the order in which rows appear.
QStringList names(const QList<std::shared_ptr<AppEntry>> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result.append(entry->name);
    return result;
}

// Names of the selected entries in state.apps order, regardless of what the page shows. The
// installed-view case relies on this because a ticked entry that is not visible still appears.
QStringList tickedNames(const AppState &state)
{
    QStringList result;
    for (const auto &entry : state.apps) {
        if (entry->selected)
            result.append(entry->name);
    }
    return result;
}

// Returns the first entry with that exact name, or nullptr. Callers dereference the result
// directly, so the names they pass must exist in the fixture.
AppEntry *entryNamed(AppState &state, const QString &name)
{
    for (const auto &entry : state.apps) {
        if (entry->name == name)
            return entry.get();
    }
    return nullptr;
}

// Sends a press and a release for each character, with Key_unknown and the character as the event
// text. Any character, including blanks, tabs and combining marks, therefore arrives as typed text
// without a key mapping. The text is appended to what the widget already holds, and an empty
// string sends nothing.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The menu's entries as "text" or "text (off)", separators as "-".
QStringList menuEntries(QMenu *menu)
{
    // Menu entries are listed in order so that a comparison checks both the order and the enabled
    // state. For example, a disabled "open program" action becomes "<text> (off)".
    QStringList result;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            result.append(u"-"_s);
        else
            result.append(action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
    }
    return result;
}

// Unlike openConfirmation in the flow test, this keeps overwriting found, so it returns the last
// unfinished dialog of that type that findChildren lists. It returns nullptr when there is none.
template<typename Dialog>
Dialog *openDialog(const QWidget &window)
{
    Dialog *found = nullptr;
    for (Dialog *dialog : window.findChildren<Dialog *>()) {
        if (!dialog->isFinished())
            found = dialog;
    }
    return found;
}

// The fixture with installed states: Git installed (2.47.1), 7-Zip not, VLC installed
// without version, Firefox not yet known; winget found.
void markInstalled(test::UiFixture &fixture)
{
    // Writes straight into the fixture state before any page or row is built, so widgets created
    // afterwards see these values from the start.
    AppState &state = fixture.state;
    state.wingetFound = true;
    entryNamed(state, u"Git"_s)->installed = true;
    entryNamed(state, u"Git"_s)->installedVersion = u"2.47.1"_s;
    entryNamed(state, u"7-Zip"_s)->installed = false;
    entryNamed(state, u"VLC"_s)->installed = true;
}

} // namespace

// Each slot builds its own fixture and widgets, so no state carries over between slots or data
// rows.
class TestProgramsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs prepareApplication on the test's QApplication once, before the first slot.
    void initTestCase() { prepareApplication(*qApp); }

    // ---- The page's three forms.

    void forms_data()
    {
        // A key chooses the page's form: a null key means the whole list, a category id shows that
        // category, an id that names no category falls back to the whole list, and "@installed"
        // gives the installed view. installedTools is true when the select-not-installed link and
        // the hide-installed toggle exist; the installed view has an others section instead.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("installedTools");
        // The count of 2 installed covers the two entries marked installed; the entry whose state
        // is unknown is not counted.
        QTest::newRow("whole list")
            << QString() << u"התוכנות שלי"_s << u"4 תוכנות ברשימה · 2 מותקנות במחשב"_s
            << QStringList{u"Git"_s, u"7-Zip"_s, u"VLC"_s, u"Firefox"_s} << true;
        QTest::newRow("category")
            << u"tools"_s << u"כלים"_s
            << u"2 תוכנות בקטגוריה · 1 מותקנות במחשב · גרור סמל של תוכנה לקטגוריה בצד כדי להעביר"_s
            << QStringList{u"Git"_s, u"7-Zip"_s} << true;
        QTest::newRow("category gone: the whole list")
            << u"deleted"_s << u"התוכנות שלי"_s << u"4 תוכנות ברשימה · 2 מותקנות במחשב"_s
            << QStringList{u"Git"_s, u"7-Zip"_s, u"VLC"_s, u"Firefox"_s} << true;
        // Of the two installed packages, "git.git" matches a list entry's id when letter case is
        // ignored, so it counts as listed. Only "Other.Tool" counts as an extra package, which
        // gives the 1 in the subtitle.
        QTest::newRow("installed view")
            << u"@installed"_s << u"מותקנות"_s
            << u"2 תוכנות מהרשימה מותקנות במחשב · 1 חבילות נוספות מותקנות ולא ברשימה"_s
            << QStringList{u"Git"_s, u"VLC"_s} << false;
    }
    void forms()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, rows);
        QFETCH(bool, installedTools);
        test::UiFixture fixture;
        markInstalled(fixture);
        fixture.state.installed.packages
            = {InstalledPkg{u"Other.Tool"_s, u"winget"_s, u"3.1"_s, u"Other Tool"_s},
               InstalledPkg{u"git.git"_s, u"winget"_s, u"2.47.1"_s, u"Git"_s}};
        // A null key becomes nullopt, so the whole-list case goes through the same path that the
        // page's other callers use.
        PageHost host(fixture.state, key.isNull() ? std::nullopt : std::optional(key));
        AppsPage &page = *host.page;
        QCOMPARE(page.header()->titleLabel()->text(), title);
        QCOMPARE(page.header()->subtitleLabel()->text(), subtitle);
        QCOMPARE(names(page.visibleEntries()), rows);
        QCOMPARE(page.selectNotInstalledButton() != nullptr, installedTools);
        QCOMPARE(page.hideInstalledToggle() != nullptr, installedTools);
        QCOMPARE(page.othersSection() != nullptr, !installedTools);
        // With only four entries, every visible entry fits in view, so each one must already have
        // a built row with its name.
        for (const auto &entry : page.visibleEntries()) {
            QVERIFY2(page.rowFor(entry.get()), qPrintable(entry->name));
            QCOMPARE(page.rowFor(entry.get())->name(), entry->name);
        }
    }

    void emptyList()
    {
        test::UiFixture fixture;
        fixture.state.apps.clear();
        PageHost host(fixture.state, std::nullopt);
        // An empty list still shows the subtitle with zero counts, an unchecked select-all box,
        // the empty-list text and the no-selection bar text.
        QCOMPARE(host.page->header()->subtitleLabel()->text(),
                 u"0 תוכנות ברשימה · 0 מותקנות במחשב"_s);
        QCOMPARE(host.page->selectAllBox()->checkState(), Qt::Unchecked);
        QCOMPARE(host.page->emptyText(), u"אין תוכנות להצגה"_s);
        QCOMPARE(host.page->installBar()->selectionText()->text(), u"לא נבחרו תוכנות"_s);
    }

    // Filter and hide-installed: which rows pass; the subtitle still counts the base set.
    void filterAndHide_data()
    {
        // The filter is trimmed and ignores letter case, and it matches the name or any part of
        // the id. Hide-installed drops installed entries but keeps the unknown one. Example: "i"
        // with hiding on leaves two entries, because the installed ones are hidden and both
        // remaining names contain "i".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("name, any case, blanks around")
            << u"  fIRe "_s << false << QStringList{u"Firefox"_s};
        QTest::newRow("id substring") << u"videolan"_s << false << QStringList{u"VLC"_s};
        QTest::newRow("id 7zip.7") << u"zip.7"_s << false << QStringList{u"7-Zip"_s};
        QTest::newRow("nothing matches") << u"chrome"_s << false << QStringList{};
        QTest::newRow("hide installed")
            << QString() << true << QStringList{u"7-Zip"_s, u"Firefox"_s};
        QTest::newRow("hide installed and filter")
            << u"i"_s << true << QStringList{u"7-Zip"_s, u"Firefox"_s};
    }
    void filterAndHide()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hide);
        QFETCH(QStringList, rows);
        test::UiFixture fixture;
        markInstalled(fixture);
        PageHost host(fixture.state, std::nullopt);
        AppsPage &page = *host.page;
        // The text is typed before the toggle is clicked, so the last case checks that filtering
        // and hiding combine.
        typeText(page.filterBox(), typed);
        if (hide)
            QTest::mouseClick(page.hideInstalledToggle(), Qt::LeftButton, {},
                              QPoint(8, page.hideInstalledToggle()->height() / 2));
        QCOMPARE(page.hideInstalledToggle()->isChecked(), hide);
        QCOMPARE(names(page.visibleEntries()), rows);
        // The empty text is shown only when no row passes the filter; otherwise it is an empty
        // string.
        QCOMPARE(page.emptyText(), rows.isEmpty() ? u"אין תוכנות להצגה"_s : QString());
        // The subtitle keeps the counts of the whole base set while filtering or hiding.
        QCOMPARE(page.header()->subtitleLabel()->text(), u"4 תוכנות ברשימה · 2 מותקנות במחשב"_s);
    }

    // The select-all box: its state from the visible set, what a click ticks; the
    // select-not-installed link also ticks programs whose state is not yet known.
    void selectAll_data()
    {
        // state is the select-all box's Qt::CheckState before the click, computed from the visible
        // entries only; afterClick is the ticked names after it. Example for the installed view:
        // the ticked entry is not shown there, so the box starts unchecked. A click ticks the two
        // installed entries, and the hidden tick stays, giving three names.
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("afterClick");
        const QStringList all{u"Git"_s, u"7-Zip"_s, u"VLC"_s, u"Firefox"_s};
        QTest::newRow("none ticked")
            << QStringList{} << false << QString() << int(Qt::Unchecked) << all;
        QTest::newRow("some ticked: mixed, ticks all")
            << QStringList{u"VLC"_s} << false << QString() << int(Qt::PartiallyChecked) << all;
        QTest::newRow("all ticked: unticks all")
            << all << false << QString() << int(Qt::Checked) << QStringList{};
        QTest::newRow("hidden installed stay unticked")
            << QStringList{} << true << QString() << int(Qt::Unchecked)
            << QStringList{u"7-Zip"_s, u"Firefox"_s};
        QTest::newRow("all visible ticked while hidden are not")
            << QStringList{u"7-Zip"_s, u"Firefox"_s} << true << QString() << int(Qt::Checked)
            << QStringList{};
        QTest::newRow("installed view acts on installed only")
            << QStringList{u"Firefox"_s} << false << u"@installed"_s << int(Qt::Unchecked)
            << QStringList{u"Git"_s, u"VLC"_s, u"Firefox"_s};
    }
    void selectAll()
    {
        QFETCH(QStringList, ticked);
        QFETCH(bool, hide);
        QFETCH(QString, key);
        QFETCH(int, state);
        QFETCH(QStringList, afterClick);
        test::UiFixture fixture;
        markInstalled(fixture);
        // Ticks are set on the entries before the page exists, so the box's starting state comes
        // from construction and not from a change signal.
        for (const QString &name : ticked)
            entryNamed(fixture.state, name)->selected = true;
        PageHost host(fixture.state, key.isNull() ? std::nullopt : std::optional(key));
        AppsPage &page = *host.page;
        // setChecked here, unlike the click in filterAndHide, flips the toggle without a mouse
        // event.
        if (hide)
            page.hideInstalledToggle()->setChecked(true);
        QCOMPARE(int(page.selectAllBox()->checkState()), state);
        // Clicks 8 pixels in from the box's right edge, at half its height.
        QTest::mouseClick(
            page.selectAllBox(), Qt::LeftButton, {},
            QPoint(page.selectAllBox()->width() - 8, page.selectAllBox()->height() / 2));
        QCOMPARE(tickedNames(fixture.state), afterClick);
        test::UiFixture::settle();
        // After a click, every visible entry is either ticked or none is, so the box is checked or
        // unchecked and never partly checked.
        const int expected = afterClick.isEmpty() ? int(Qt::Unchecked) : int(Qt::Checked);
        QCOMPARE(int(page.selectAllBox()->checkState()), expected);
    }

    void selectOnlyNotInstalled()
    {
        test::UiFixture fixture;
        markInstalled(fixture);
        entryNamed(fixture.state, u"Git"_s)->selected = true;
        PageHost host(fixture.state, std::nullopt);
        // The link replaces the selection. The installed entry that was ticked gets unticked, and
        // both the not-installed entry and the unknown one get ticked.
        QTest::mouseClick(host.page->selectNotInstalledButton(), Qt::LeftButton);
        QCOMPARE(tickedNames(fixture.state), (QStringList{u"7-Zip"_s, u"Firefox"_s}));
        QCOMPARE(host.page->installBar()->selectionText()->text(), u"נבחרו 2 תוכנות"_s);
    }

    void scanButton_data()
    {
        // While a scan runs, the button is disabled, its text changes and the ring shows. When
        // winget is missing, the button is disabled with its normal text. Adding by id stays
        // enabled in every case.
        QTest::addColumn<bool>("wingetFound");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("ready") << true << false << true << u"סרוק מה מותקן"_s;
        QTest::newRow("scanning") << true << true << false << u"סורק..."_s;
        QTest::newRow("winget missing") << false << false << false << u"סרוק מה מותקן"_s;
    }
    void scanButton()
    {
        QFETCH(bool, wingetFound);
        QFETCH(bool, scanning);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        test::UiFixture fixture;
        fixture.state.wingetFound = wingetFound;
        fixture.state.installed.scanning = scanning;
        PageHost host(fixture.state, std::nullopt);
        QCOMPARE(host.page->scanButton()->isEnabled(), enabled);
        QCOMPARE(host.page->scanText(), text);
        QCOMPARE(host.page->isScanRingShown(), scanning);
        QVERIFY(host.page->addByIdButton()->isEnabled());
    }

    // Before the first scan the installed view has no rows; its others section asks for a
    // scan; after one it lists the packages not in the list, and "הוסף לרשימה" adds one.
    void installedViewAndOthers()
    {
        // The test changes fields on the state and then emits changed() to have the page show
        // them, settling the UI before it reads the page again.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        state.installed.scanning = true;
        PageHost host(state, AppsPage::kInstalledKey);
        AppsPage &page = *host.page;
        QCOMPARE(page.emptyText(), u"סורק..."_s);
        state.installed.scanning = false;
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(page.emptyText(), u"אין תוכנות מותקנות להצגה"_s);
        OthersSection *others = page.othersSection();
        QCOMPARE(others->headingText(), u"מותקנות במחשב ולא ברשימה שלי (0)"_s);
        QCOMPARE(others->emptyText(), u"לחץ \"סרוק מה מותקן\""_s);

        // Installed flags and lastScan are set after the page exists, so this also covers a page
        // that fills in when a scan arrives. Neither package id is on the list, so the section
        // shows 2 cards.
        markInstalled(fixture);
        state.installed.lastScan = QDateTime::currentDateTime();
        state.installed.packages
            = {InstalledPkg{u"Zed.Tool"_s, u"msstore"_s, u"10.2.3.4.5.6.7.8"_s, u"ñandú tool"_s},
               InstalledPkg{u"Other.App"_s, u"winget"_s, std::nullopt, u"Other"_s}};
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(page.emptyText(), QString());
        QCOMPARE(others->headingText(), u"מותקנות במחשב ולא ברשימה שלי (2)"_s);
        QCOMPARE(others->cards().size(), 2);

        // The filter narrows the section too; nothing passes: "אין".
        typeText(page.filterBox(), u"zed"_s);
        QCOMPARE(others->cards().size(), 1);
        QCOMPARE(names(page.visibleEntries()), QStringList{});
        // typeText appends, so the filter becomes "zedx". Nothing matches it, and the section's
        // empty text changes.
        typeText(page.filterBox(), u"x"_s);
        QCOMPARE(others->emptyText(), u"אין"_s);
        page.filterBox()->clear();

        // Collapsing hides the cards; the heading still counts.
        QTest::mouseClick(others->heading(), Qt::LeftButton);
        QVERIFY(!others->isExpanded());
        QCOMPARE(others->cards().size(), 0);
        QCOMPARE(others->emptyText(), QString());
        QCOMPARE(others->headingText(), u"מותקנות במחשב ולא ברשימה שלי (2)"_s);
        QTest::mouseClick(others->heading(), Qt::LeftButton);

        OtherPackageCard *card = nullptr;
        // Looks the card up by package id, because the test does not fix the order of the cards.
        for (OtherPackageCard *candidate : others->cards()) {
            if (candidate->packageId() == u"Other.App")
                card = candidate;
        }
        QVERIFY(card);
        // Adding from a card puts the package in the general category, unticked and already
        // installed. Its card then leaves the section, and its row follows the two installed list
        // entries in the view.
        QTest::mouseClick(card->addButton(), Qt::LeftButton);
        test::UiFixture::settle();
        AppEntry *added = entryNamed(state, u"Other"_s);
        QVERIFY(added);
        QCOMPARE(added->category, u"general"_s);
        QVERIFY(!added->selected);
        QCOMPARE(added->installed, true);
        QCOMPARE(others->cards().size(), 1);
        QCOMPARE(names(page.visibleEntries()), (QStringList{u"Git"_s, u"VLC"_s, u"Other"_s}));
    }

    void packageInitials_data()
    {
        // The initial is the first character in upper case with a following combining mark kept.
        // An empty name gives "?".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("latin") << u"zoom"_s << u"Z"_s;
        QTest::newRow("combining mark kept") << u"e\u0301clair"_s << u"E\u0301"_s;
        QTest::newRow("hebrew") << u"שלום"_s << u"ש"_s;
        QTest::newRow("empty") << QString() << u"?"_s;
    }
    void packageInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(packageInitial(name), initial);
    }

    // ---- The add dialog.

    void addManual_data()
    {
        // source is the index in the dialog's source box (0 is winget, 1 is msstore). An empty
        // addedName means nothing is expected to be added. The id is trimmed, and a blank name
        // falls back to the id. The category follows the page's category, but the whole list and
        // the installed view give general. An id that equals an existing one except for letter
        // case adds nothing, yet the dialog still closes.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("addedName"); // empty: nothing added
        QTest::addColumn<QString>("addedSource");
        QTest::addColumn<QString>("addedCategory");
        QTest::newRow("id only, whole list") << QString() << u" Google.Chrome "_s << u"  "_s << 0
                                             << u"Google.Chrome"_s << u"winget"_s << u"general"_s;
        QTest::newRow("named, store, category page")
            << u"media"_s << u"9NKSQGP7F2NH"_s << u"WhatsApp"_s << 1 << u"WhatsApp"_s
            << u"msstore"_s << u"media"_s;
        QTest::newRow("installed view goes to general")
            << u"@installed"_s << u"A.B"_s << u"AB"_s << 0 << u"AB"_s << u"winget"_s
            << u"general"_s;
        QTest::newRow("same id, other case: nothing")
            << QString() << u"git.GIT"_s << u"Again"_s << 0 << QString() << QString() << QString();
    }
    void addManual()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, source);
        QFETCH(QString, addedName);
        QFETCH(QString, addedSource);
        QFETCH(QString, addedCategory);
        test::UiFixture fixture;
        PageHost host(fixture.state, key.isNull() ? std::nullopt : std::optional(key));
        QTest::mouseClick(host.page->addByIdButton(), Qt::LeftButton);
        // The dialog is looked up among the window's children, so it is expected to be parented
        // under the page's window.
        auto *dialog = openDialog<AddManualDialog>(host.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"הוספת תוכנה לפי מזהה"_s);
        QCOMPARE(QApplication::focusWidget(), dialog->idEdit());
        QCOMPARE(dialog->idEdit()->placeholderText(), u"למשל Google.Chrome"_s);
        QCOMPARE(dialog->nameEdit()->placeholderText(), u"אופציונלי"_s);
        QCOMPARE(dialog->sourceBox()->currentText(), u"winget"_s);
        typeText(dialog->idEdit(), id);
        typeText(dialog->nameEdit(), name);
        dialog->sourceBox()->setCurrentIndex(source);
        // The spy is attached before the click so that a single finished() emission is counted.
        // The duplicate-id case expects it too.
        QSignalSpy finished(dialog, &ContentDialog::finished);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        test::UiFixture::settle();
        if (addedName.isEmpty()) {
            QCOMPARE(fixture.state.apps.size(), 4);
            return;
        }
        QCOMPARE(fixture.state.apps.size(), 5);
        // A newly added entry is expected at the end of state.apps and already ticked. Adding from
        // an others card, by contrast, leaves it unticked.
        const AppEntry &added = *fixture.state.apps.last();
        QCOMPARE(added.id, id.trimmed());
        QCOMPARE(added.name, addedName);
        QCOMPARE(added.source, addedSource);
        QCOMPARE(added.category, addedCategory);
        QVERIFY(added.selected);
    }

    void addManualWithEmptyIdStaysOpen()
    {
        test::UiFixture fixture;
        PageHost host(fixture.state, std::nullopt);
        // Qualified with tolvane:: because inside this class an unqualified addManual names the
        // test slot of that name.
        AddManualDialog *dialog = tolvane::addManual(host.page, fixture.state, std::nullopt);
        typeText(dialog->idEdit(), u"   "_s);
        typeText(dialog->nameEdit(), u"Name"_s);
        // An id of blanks counts as empty. The dialog stays open and the list keeps the fixture's
        // four entries until Escape closes it.
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QVERIFY(!dialog->isFinished());
        QCOMPARE(fixture.state.apps.size(), 4);
        QTest::keyClick(dialog->idEdit(), Qt::Key_Escape);
        QVERIFY(dialog->isFinished());
    }

    // ---- A row in its states.

    void rowInstalledStates_data()
    {
        // installed is -1 to leave the fixture's unknown state, 0 for not installed and 1 for
        // installed. A null version leaves installedVersion unset. The label shown drops a leading
        // "v", shows no version for "Unknown", and cuts a long version after six parts with an
        // ellipsis. The open and uninstall buttons appear only for installed entries.
        QTest::addColumn<bool>("wingetFound");
        QTest::addColumn<int>("installed"); // -1: not yet known
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("label"); // empty: no label
        QTest::addColumn<bool>("openButtons");
        QTest::newRow("unknown, winget found") << true << -1 << QString() << u"בודק..."_s << false;
        QTest::newRow("unknown, winget missing") << false << -1 << QString() << QString() << false;
        QTest::newRow("installed, version")
            << true << 1 << u"v2.47.1"_s << u"מותקנת · 2.47.1"_s << true;
        QTest::newRow("installed, Unknown") << true << 1 << u"Unknown"_s << u"מותקנת"_s << true;
        QTest::newRow("installed, none") << true << 1 << QString() << u"מותקנת"_s << true;
        QTest::newRow("installed, long version")
            << true << 1 << u"1.2.3.4.5.6.7.8"_s << u"מותקנת · 1.2.3.4.5.6.…"_s << true;
        QTest::newRow("not installed") << true << 0 << QString() << u"לא מותקנת"_s << false;
    }
    void rowInstalledStates()
    {
        QFETCH(bool, wingetFound);
        QFETCH(int, installed);
        QFETCH(QString, version);
        QFETCH(QString, label);
        QFETCH(bool, openButtons);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        state.wingetFound = wingetFound;
        const auto entry = state.apps.first();
        if (installed >= 0)
            entry->installed = installed == 1;
        if (!version.isNull())
            entry->installedVersion = version;
        // A standalone row is used without the page, so only setEntry and the state decide what it
        // shows.
        AppRow row(state);
        row.resize(900, AppRow::kHeight);
        row.setEntry(entry);
        row.show();
        QCOMPARE(!row.installedLook(), label.isEmpty());
        if (!label.isEmpty())
            QCOMPARE(row.installedLook()->text, label);
        QCOMPARE(!row.openProgramButton()->isHidden(), openButtons);
        QCOMPARE(!row.openLocationButton()->isHidden(), openButtons);
        QCOMPARE(!row.uninstallButton()->isHidden(), openButtons);
        // The slots keep their place: the settings button sits at the same spot in every row.
        AppRow other(state);
        other.resize(900, AppRow::kHeight);
        other.setEntry(state.apps[1]);
        other.show();
        QCOMPARE(row.settingsButton()->geometry(), other.settingsButton()->geometry());
        // Right after setEntry, the executable is not resolved, so the two open buttons are
        // disabled and their tips say what is being located. Uninstall does not wait for that.
        if (openButtons) {
            // Not resolved yet: disabled, saying why.
            QVERIFY(!row.openProgramButton()->isEnabled());
            QCOMPARE(row.openProgramButton()->toolTip(), u"מאתר את קובץ ההפעלה..."_s);
            QCOMPARE(row.openLocationButton()->toolTip(), u"מאתר את מיקום הקובץ..."_s);
            QVERIFY(row.uninstallButton()->isEnabled());
        }
    }

    // A disabled button still shows its tooltip (it says why it is disabled).
    void disabledButtonShowsItsTooltip()
    {
        // The help event is sent to the row at the button's centre, mapped into row coordinates.
        // The disabled button does not receive it, so the row itself has to show the button's tip.
        test::UiFixture fixture;
        fixture.state.wingetFound = true;
        fixture.state.apps.first()->installed = true;
        QWidget window;
        auto *row = new AppRow(fixture.state, &window);
        row->resize(900, AppRow::kHeight);
        row->setEntry(fixture.state.apps.first());
        window.show();
        QToolButton *button = row->openProgramButton();
        QVERIFY(!button->isEnabled());
        const QPoint at = button->mapTo(row, button->rect().center());
        QHelpEvent help(QEvent::ToolTip, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &help);
        QCOMPARE(QToolTip::text(), u"מאתר את קובץ ההפעלה..."_s);
        // Hides the tip so that a later check of QToolTip::text() in this run cannot see this one.
        QToolTip::hideText();
    }

    void rowDirections_data()
    {
        // direction is a Qt::LayoutDirection stored as an int. A Hebrew letter anywhere in the
        // name, even after Latin text, makes the name right to left. The id is always left to
        // right.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("direction");
        QTest::newRow("hebrew") << u"וואטסאפ"_s << int(Qt::RightToLeft);
        QTest::newRow("latin") << u".NET Runtime"_s << int(Qt::LeftToRight);
        QTest::newRow("mixed, hebrew inside") << u"Office עברית"_s << int(Qt::RightToLeft);
    }
    void rowDirections()
    {
        QFETCH(QString, name);
        QFETCH(int, direction);
        test::UiFixture fixture;
        fixture.state.apps.first()->name = name;
        AppRow row(fixture.state);
        row.setEntry(fixture.state.apps.first());
        QCOMPARE(int(row.nameDirection()), direction);
        QCOMPARE(row.idDirection(), Qt::LeftToRight);
    }

    // The gear is in the accent colour when anything is set, a built-in override included.
    void settingsAccent_data()
    {
        // field names the setting to fill, and null means none. The last case sets nothing on an
        // id that has a built-in override, which is enough for the accent.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("accent");
        QTest::newRow("nothing set") << u"Git.Git"_s << QString() << false;
        QTest::newRow("own override") << u"Git.Git"_s << u"override"_s << true;
        QTest::newRow("install arguments") << u"Git.Git"_s << u"installArgs"_s << true;
        QTest::newRow("uninstall command") << u"Git.Git"_s << u"uninstallCommand"_s << true;
        QTest::newRow("built-in override only") << u"AnyDesk.AnyDesk"_s << QString() << true;
    }
    void settingsAccent()
    {
        QFETCH(QString, id);
        QFETCH(QString, field);
        QFETCH(bool, accent);
        test::UiFixture fixture;
        const auto entry = fixture.state.apps.first();
        entry->id = id;
        if (field == u"override")
            entry->override = u"/S"_s;
        else if (field == u"installArgs")
            entry->installArgs = u"--scope machine"_s;
        else if (field == u"uninstallCommand")
            entry->uninstallCommand = u"x.exe /S"_s;
        AppRow row(fixture.state);
        row.setEntry(entry);
        QCOMPARE(row.settingsAccented(), accent);
        // The gear's tip is the same whether or not anything is set.
        QCOMPARE(row.settingsButton()->toolTip(), u"הגדרות התקנה/הסרה שקטה"_s);
    }

    // A setting planted in the list file: the row says "לא אושר" and its tip shows the exact
    // text; the dialog lists it; saving there confirms it and the label goes. A confirmed
    // setting shows no label.
    void unconfirmedSettingsAreShownUntilSaved()
    {
        // The planted uninstall command contains U+202E (right-to-left override) between the path
        // and its switch. The row's tip and the dialog have to show it escaped, not applied.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        const auto planted = state.apps.at(0);
        planted->uninstallCommand = u"C:\\evil.exe"_s + QChar(0x202E) + u" /S"_s;
        const auto confirmed = state.apps.at(1);
        confirmed->installArgs = u"--scope machine"_s;
        // Confirms the second entry's settings through the state's confirmations; the call is
        // expected to return no value. That entry then has a setting but no unconfirmed label.
        QCOMPARE(state.confirmations.confirm(*confirmed), std::nullopt);

        AppRow row(state);
        row.resize(900, AppRow::kHeight);
        row.setEntry(confirmed);
        QVERIFY(!row.showsUnconfirmed());
        row.setEntry(planted);
        QVERIFY(row.showsUnconfirmed());
        QVERIFY(row.unconfirmedRect().isValid());
        QVERIFY(row.accessibleDescription().contains(u"לא אושר"_s));
        const QString escaped = u"\"C:\\\\evil.exe\\u202e /S\""_s;
        QVERIFY2(
            row.unconfirmedTip().endsWith(u"\nפקודת הסרה מותאמת:\n"_s + QChar(0x200E) + escaped),
            qPrintable(row.unconfirmedTip()));

        PageHost host(state, std::nullopt);
        EditTweaksDialog *dialog = editTweaks(host.page, state, planted);
        QVERIFY(dialog->unconfirmedNote());
        QCOMPARE(dialog->unconfirmedTexts().size(), 1);
        QCOMPARE(dialog->unconfirmedTexts().first()->text(), escaped);
        // The edit holds the raw text unchanged; only the note's copy is escaped.
        QCOMPARE(dialog->uninstallCommandEdit()->text(), *planted->uninstallCommand);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(state.settingsConfirmed(*planted));
        // The standalone row does not follow the state here, so it is refreshed by hand after the
        // save confirms the setting.
        row.refresh();
        QVERIFY(!row.showsUnconfirmed());
        EditTweaksDialog *again = editTweaks(host.page, state, planted);
        QCOMPARE(again->unconfirmedNote(), nullptr);
        QVERIFY(again->unconfirmedTexts().isEmpty());
        // Cancels the second dialog so that no open dialog is left behind.
        again->cancelButton()->click();
    }

    // While the queue runs the tick, the card click, the settings and remove buttons and
    // their menu entries are disabled; marking and opening stay; the menu opens anyway.
    void queueRunningAndMenu_data()
    {
        // Menus for the entry in each state. Settings and remove-from-list turn off while the
        // queue runs, but marking stays on. An installed entry adds the two open entries, which
        // are off until the executable is resolved, then a separator and uninstall, which is off
        // while running.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("not installed")
            << false << false
            << QStringList{u"סמן להתקנה"_s, u"הגדרות וקטגוריה"_s, u"הסר מהרשימה"_s};
        QTest::newRow("not installed, queue runs")
            << false << true
            << QStringList{u"סמן להתקנה"_s, u"הגדרות וקטגוריה (off)"_s, u"הסר מהרשימה (off)"_s};
        QTest::newRow("installed, not resolved")
            << true << false
            << QStringList{u"פתח תוכנית (off)"_s, u"פתח מיקום קובץ (off)"_s, u"-"_s,
                           u"הסר מהמחשב"_s,       u"הגדרות וקטגוריה"_s,      u"הסר מהרשימה"_s};
        QTest::newRow("installed, queue runs")
            << true << true
            << QStringList{
                   u"פתח תוכנית (off)"_s, u"פתח מיקום קובץ (off)"_s,  u"-"_s,
                   u"הסר מהמחשב (off)"_s, u"הגדרות וקטגוריה (off)"_s, u"הסר מהרשימה (off)"_s};
    }
    void queueRunningAndMenu()
    {
        QFETCH(bool, installed);
        QFETCH(bool, running);
        QFETCH(QStringList, menu);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        state.wingetFound = true;
        state.queue.running = running;
        const auto entry = state.apps.first();
        entry->installed = installed;
        QWidget window;
        window.resize(900, 100);
        auto *row = new AppRow(state, &window);
        // The row is given its height by hand, since no layout places it inside the window.
        row->setGeometry(0, 0, 900, AppRow::kHeight);
        row->setEntry(entry);
        window.show();
        QCOMPARE(row->checkBox()->isEnabled(), !running);
        QCOMPARE(row->settingsButton()->isEnabled(), !running);
        QCOMPARE(row->removeFromListButton()->isEnabled(), !running);
        if (installed)
            QCOMPARE(row->uninstallButton()->isEnabled(), !running);
        // createMenu hands back a menu that the test wraps in unique_ptr and deletes.
        std::unique_ptr<QMenu> created(row->createMenu());
        QCOMPARE(menuEntries(created.get()), menu);

        // The card click outside the controls toggles, not while the queue runs.
        const QPoint free = row->nameRect().topLeft() + QPoint(4, 4);
        QTest::mouseClick(row, Qt::LeftButton, {}, free);
        // The entry starts unticked, so one click ticks it, except while the queue runs.
        QCOMPARE(entry->selected, !running);

        // A right click opens the menu, also while the queue runs.
        QContextMenuEvent right(QContextMenuEvent::Mouse, free, row->mapToGlobal(free));
        QApplication::sendEvent(row, &right);
        QMenu *shown = nullptr;
        // The menu shown by the context-menu event is found as a visible top-level QMenu and
        // closed afterwards, so it does not stay open for the next data row.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMenu *>(top); candidate && candidate->isVisible())
                shown = candidate;
        }
        QVERIFY(shown);
        QCOMPARE(menuEntries(shown), menu);
        shown->close();
    }

    void menuActions()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        PageHost host(state, std::nullopt);
        const auto entry = state.apps.first();
        AppRow *row = host.page->rowFor(entry.get());
        QVERIFY(row);
        std::unique_ptr<QMenu> menu(row->createMenu());
        // The action indexes assume the three-entry menu of an entry that is not installed, as
        // listed in queueRunningAndMenu_data.
        menu->actions().at(0)->trigger(); // סמן להתקנה
        QVERIFY(entry->selected);
        menu->actions().at(1)->trigger(); // הגדרות וקטגוריה
        auto *tweaks = openDialog<EditTweaksDialog>(host.window);
        QVERIFY(tweaks);
        QCOMPARE(tweaks->title(), u"התקנה/הסרה שקטה – Git"_s);
        // Closes the settings dialog before the next action opens the remove-from-list
        // confirmation.
        tweaks->done(false);
        menu->actions().at(2)->trigger(); // הסר מהרשימה
        QVERIFY(openDialog<ConfirmRemoveFromList>(host.window));
    }

    // The status pill appears with a queue status; the row's check box follows `selected`. A
    // running program's progress report redraws its row, in the list and in the installed view.
    void rowFollowsAnnouncements_data()
    {
        // The same checks run once on the whole list and once on the installed view, since the
        // ticked entry is installed and appears in both.
        QTest::addColumn<bool>("installedView");
        QTest::newRow("the list") << false;
        QTest::newRow("the installed view") << true;
    }
    void rowFollowsAnnouncements()
    {
        QFETCH(bool, installedView);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        markInstalled(fixture);
        PageHost host(state,
                      installedView ? std::optional(AppsPage::kInstalledKey) : std::nullopt);
        const auto entry = entryNamed(state, u"Git"_s);
        AppRow *row = host.page->rowFor(entry);
        QVERIFY(row);
        QVERIFY(!row->statusLook());
        QVERIFY(!row->isSelectedLook());
        QTest::mouseClick(row->checkBox(), Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(entry->selected);
        // A status and a progress of 0.42 followed by changed() must show "installing 42%". rowFor
        // must return the same row object, so the row is updated in place rather than replaced.
        entry->status = InstallStatus::installing;
        entry->progress = 0.42;
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(host.page->rowFor(entry), row);
        QVERIFY(row->statusLook());
        QCOMPARE(row->statusLook()->text, u"מתקינה 42%"_s);
        // The painted texts are told to accessibility.
        QCOMPARE(row->accessibleName(), entry->name);
        QVERIFY2(row->accessibleDescription().contains(u"מתקינה 42%"_s),
                 qPrintable(row->accessibleDescription()));
        QVERIFY(row->checkBox()->isChecked());
        QVERIFY(row->isSelectedLook());

        entry->progress = 0.57;
        // progressed(entry) alone, without changed(), must redraw that row, which takes it from
        // 42% to 57%.
        Q_EMIT state.progressed(entry);
        test::UiFixture::settle();
        QCOMPARE(row->statusLook()->text, u"מתקינה 57%"_s);
    }

    // ---- Remove from the list.

    void removeFromList_data()
    {
        // answer selects remove, cancel or Escape. Only remove takes the entry off the list; the
        // program stays on the machine either way.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("remove") << u"remove"_s << true;
        QTest::newRow("cancel") << u"cancel"_s << false;
        QTest::newRow("escape") << u"escape"_s << false;
    }
    void removeFromList()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        PageHost host(state, std::nullopt);
        // Index 2 is the fixture's third entry, the one whose name the dialog body quotes.
        AppRow *row = host.page->rowFor(state.apps[2].get());
        QTest::mouseClick(row->removeFromListButton(), Qt::LeftButton);
        auto *dialog = openDialog<ConfirmRemoveFromList>(host.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"להסיר מהרשימה?"_s);
        QCOMPARE(dialog->bodyText(), u"\"VLC\" תוסר מהרשימה בלבד. התוכנה עצמה לא תוסר מהמחשב."_s);
        if (answer == u"remove")
            QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        else if (answer == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        test::UiFixture::settle();
        QCOMPARE(entryNamed(state, u"VLC"_s) == nullptr, removed);
        // Removal leaves three visible entries, and the other answers keep four.
        QCOMPARE(host.page->visibleEntries().size(), removed ? 3 : 4);
    }

    // ---- The install bar and its confirmations.

    // A process that may start no queue (another holds the list) disables both buttons and
    // says why in their tips.
    void installBar_data()
    {
        // The removal count includes only ticked entries that are installed. For example, ticking
        // three entries of which one is installed gives install (3) and remove (1). With nothing
        // ticked, both buttons are off. A missing winget or a list held by another process turns
        // both off even with ticks.
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("wingetFound");
        QTest::addColumn<bool>("listHeld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<bool>("removeEnabled");
        QTest::addColumn<QString>("install");
        QTest::addColumn<bool>("installEnabled");
        QTest::newRow("none") << QStringList{} << true << false << u"לא נבחרו תוכנות"_s
                              << u"הסר נבחרות (0)"_s << false << u"התקן נבחרות (0)"_s << false;
        QTest::newRow("three, one installed")
            << QStringList{u"Git"_s, u"7-Zip"_s, u"Firefox"_s} << true << false
            << u"נבחרו 3 תוכנות"_s << u"הסר נבחרות (1)"_s << true << u"התקן נבחרות (3)"_s << true;
        QTest::newRow("winget missing")
            << QStringList{u"Git"_s, u"7-Zip"_s} << false << false << u"נבחרו 2 תוכנות"_s
            << u"הסר נבחרות (1)"_s << false << u"התקן נבחרות (2)"_s << false;
        QTest::newRow("list held by another process")
            << QStringList{u"Git"_s, u"7-Zip"_s} << true << true << u"נבחרו 2 תוכנות"_s
            << u"הסר נבחרות (1)"_s << false << u"התקן נבחרות (2)"_s << false;
    }
    void installBar()
    {
        QFETCH(QStringList, ticked);
        QFETCH(bool, wingetFound);
        QFETCH(bool, listHeld);
        QFETCH(QString, text);
        QFETCH(QString, remove);
        QFETCH(bool, removeEnabled);
        QFETCH(QString, install);
        QFETCH(bool, installEnabled);
        test::UiFixture fixture;
        markInstalled(fixture);
        fixture.state.wingetFound = wingetFound;
        // Any non-empty holder makes the list held; the tip quotes the holder text in parentheses.
        if (listHeld)
            fixture.state.listHolder = u"tolvane 4242 on PC-7"_s;
        for (const QString &name : ticked)
            entryNamed(fixture.state, name)->selected = true;
        PageHost host(fixture.state, std::nullopt);
        InstallBar *bar = host.page->installBar();
        QVERIFY(!bar->isRunningForm());
        QCOMPARE(bar->selectionText()->text(), text);
        QCOMPARE(bar->removeButton()->text(), remove);
        QCOMPARE(bar->removeButton()->isEnabled(), removeEnabled);
        QCOMPARE(bar->installButton()->text(), install);
        QCOMPARE(bar->installButton()->isEnabled(), installEnabled);
        const QString tip = listHeld ? u"התקנה והסרה אינן זמינות כאן: הרשימה פתוחה בתהליך אחר "
                                       "(tolvane 4242 on PC-7)"_s
                                     : QString();
        QCOMPARE(bar->installButton()->toolTip(), tip);
        QCOMPARE(bar->removeButton()->toolTip(), tip);

        // The row's own remove button says the same.
        const AppEntry *git = entryNamed(fixture.state, u"Git"_s);
        AppRow row(fixture.state);
        // setEntry takes the shared pointer, so the test finds the one in state.apps that owns the
        // entry.
        row.setEntry(*std::find_if(fixture.state.apps.cbegin(), fixture.state.apps.cend(),
                                   [git](const auto &entry) { return entry.get() == git; }));
        // The row's own uninstall button obeys the same two conditions as the bar and shows the
        // same tip.
        QCOMPARE(row.uninstallButton()->isEnabled(), wingetFound && !listHeld);
        QCOMPARE(row.uninstallButton()->toolTip(), tip);
    }

    void runningBar_data()
    {
        // The progress text shows index + 1 of total, with the verb chosen by mode. A total of 0
        // still reads "1 of 0", while the progress bar stays at 0.
        QTest::addColumn<QueueMode>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("stopRequested");
        QTest::addColumn<QString>("text");
        QTest::newRow("installing the first")
            << QueueMode::install << 0 << 3 << false << u"מתקין 1 מתוך 3..."_s;
        QTest::newRow("removing the second, stop asked")
            << QueueMode::uninstall << 1 << 2 << true << u"מסיר 2 מתוך 2..."_s;
        QTest::newRow("no total") << QueueMode::install << 0 << 0 << false
                                  << u"מתקין 1 מתוך 0..."_s;
    }
    void runningBar()
    {
        QFETCH(QueueMode, mode);
        QFETCH(int, index);
        QFETCH(int, total);
        QFETCH(bool, stopRequested);
        QFETCH(QString, text);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        state.queue.running = true;
        state.queue.mode = mode;
        state.queue.index = index;
        state.queue.total = total;
        state.queue.stopRequested = stopRequested;
        PageHost host(state, std::nullopt);
        InstallBar *bar = host.page->installBar();
        QVERIFY(bar->isRunningForm());
        QCOMPARE(bar->progressText()->text(), text);
        // The bar shows index as its value only when total is positive; otherwise it shows 0.
        QCOMPARE(bar->progressBar()->value(), total > 0 ? index : 0);
        QCOMPARE(bar->stopButton()->text(), u"עצור אחרי הנוכחית"_s);
        QCOMPARE(bar->stopButton()->isEnabled(), !stopRequested);
        if (!stopRequested) {
            // Clicking stop sets stopRequested on the queue; after settling, the button is
            // disabled so the request cannot be sent twice.
            QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
            QVERIFY(state.queue.stopRequested);
            test::UiFixture::settle();
            QVERIFY(!bar->stopButton()->isEnabled());
        }
    }

    void confirmInstallTexts_data()
    {
        // The body lists one bullet per ticked entry in list order. If any of them is installed, a
        // line follows with that count, saying winget will try to update it. The silent-install
        // line comes last.
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("three, one installed")
            << QStringList{u"Git"_s, u"7-Zip"_s, u"Firefox"_s} << u"להתקין 3 תוכנות?"_s
            << u"• Git\n• 7-Zip\n• Firefox\n1 מהן כבר מותקנות – winget ינסה לעדכן אותן.\n"
               "ההתקנה שקטה ורצה אחת אחרי השנייה. חלק מהתוכנות יבקשו אישור מנהל (UAC)."_s;
        QTest::newRow("none installed")
            << QStringList{u"7-Zip"_s} << u"להתקין 1 תוכנות?"_s
            << u"• 7-Zip\n"
               "ההתקנה שקטה ורצה אחת אחרי השנייה. חלק מהתוכנות יבקשו אישור מנהל (UAC)."_s;
    }
    void confirmInstallTexts()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, title);
        QFETCH(QString, body);
        test::UiFixture fixture;
        markInstalled(fixture);
        for (const QString &name : ticked)
            entryNamed(fixture.state, name)->selected = true;
        PageHost host(fixture.state, std::nullopt);
        QTest::mouseClick(host.page->installBar()->installButton(), Qt::LeftButton);
        auto *dialog = openDialog<QueueConfirmation>(host.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), title);
        QCOMPARE(dialog->bodyText(), body);
        QCOMPARE(dialog->confirmButton()->text(), u"התקן"_s);
        // The confirm button is marked with the "primary" property rather than "danger", unlike
        // the uninstall confirmation.
        QCOMPARE(dialog->confirmButton()->property("primary").toBool(), true);
        // The title's container may be no wider than 368 pixels.
        QVERIFY(dialog->findChild<QWidget *>(u"dialogTitle"_s)->parentWidget()->maximumWidth()
                <= 368);
        // The already-installed note exists only when a ticked entry is installed, so its colour
        // is checked only when it is found.
        if (auto *note = dialog->findChild<TextLabel *>(u"alreadyInstalledNote"_s))
            QCOMPARE(note->palette().color(QPalette::WindowText), QColor(0xCA5010));
        // Cancelling, Escape or a click outside starts nothing.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        test::UiFixture::settle();
        QVERIFY(!fixture.state.queue.running);
        // Cancelling must leave the queue stopped and write no log line.
        QVERIFY(fixture.state.logLines.isEmpty());
    }

    // Forty ticked programs: every line is listed, and the list scrolls inside the card so
    // that the buttons stay in the window.
    void longSelectionScrollsInTheConfirmation()
    {
        test::UiFixture fixture;
        for (int i = 0; i < 40; ++i)
            fixture.addApp(u"Vendor.P%1"_s.arg(i), u"Program %1"_s.arg(i), u"general"_s);
        for (const auto &entry : fixture.state.apps)
            entry->selected = true;
        PageHost host(fixture.state, std::nullopt);
        QueueConfirmation *dialog = confirmInstall(host.page, fixture.state);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->title(), u"להתקין 44 תוכנות?"_s);
        QCOMPARE(dialog->bodyText().count(u"• "_s), 44);
        QVERIFY(dialog->findChild<QScrollArea *>(u"programLinesScroll"_s));
        const QRect button(dialog->confirmButton()->mapTo(&host.window, QPoint()),
                           dialog->confirmButton()->size());
        // The confirm button must lie inside the 1000×760 window, which the scroll area around the
        // program lines makes possible.
        QVERIFY(host.window.rect().contains(button));
    }

    void confirmUninstallTexts_data()
    {
        // With one entry the title names the program; with more it counts them. Each line is "•
        // name", two spaces, then the id in parentheses.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lines");
        QTest::newRow("one names the program")
            << QStringList{u"Git"_s} << u"להסיר את Git מהמחשב?"_s << u"• Git  (Git.Git)"_s;
        QTest::newRow("two count") << QStringList{u"Git"_s, u"VLC"_s} << u"להסיר 2 תוכנות מהמחשב?"_s
                                   << u"• Git  (Git.Git)\n• VLC  (VideoLAN.VLC)"_s;
    }
    void confirmUninstallTexts()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, title);
        QFETCH(QString, lines);
        test::UiFixture fixture;
        markInstalled(fixture);
        QList<std::shared_ptr<AppEntry>> list;
        for (const auto &entry : fixture.state.apps) {
            if (entries.contains(entry->name))
                list.append(entry);
        }
        PageHost host(fixture.state, std::nullopt);
        QueueConfirmation *dialog = confirmUninstall(host.page, fixture.state, list);
        QCOMPARE(dialog->title(), title);
        QCOMPARE(
            dialog->bodyText(),
            u"התוכנות הבאות יוסרו מהמחשב:\n"_s + lines
                + u"\nההסרה שקטה ורצה אחת אחרי השנייה. חלק מהתוכנות יבקשו אישור מנהל (UAC)."_s);
        QCOMPARE(dialog->confirmButton()->text(), u"הסר"_s);
        QCOMPARE(dialog->confirmButton()->property("danger").toBool(), true);
        QCOMPARE(
            dialog->findChild<TextLabel *>(u"silentNote"_s)->palette().color(QPalette::WindowText),
            QColor(0xCA5010));
        // The safe answer has the focus and Enter: Enter starts nothing.
        QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog->isFinished());
        test::UiFixture::settle();
        QVERIFY(!fixture.state.queue.running);
        // An empty list opens no dialog, and confirmUninstall returns nullptr.
        QCOMPARE(confirmUninstall(host.page, fixture.state, {}), nullptr);
    }

    // The row's "הסר" asks about this program alone.
    void rowUninstallAsksForItself()
    {
        test::UiFixture fixture;
        markInstalled(fixture);
        PageHost host(fixture.state, std::nullopt);
        AppRow *row = host.page->rowFor(entryNamed(fixture.state, u"VLC"_s));
        // The row's uninstall button asks about its own entry, so the title names that program
        // instead of counting.
        QTest::mouseClick(row->uninstallButton(), Qt::LeftButton);
        auto *dialog = openDialog<QueueConfirmation>(host.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"להסיר את VLC מהמחשב?"_s);
    }

    // ---- The silent-settings dialog.

    void tweaksBuiltInOverride_data()
    {
        // ownOverride is false when the entry relies only on its built-in override.
        QTest::addColumn<bool>("ownOverride");
        QTest::newRow("built-in in use") << false;
        QTest::newRow("own override") << true;
    }
    void tweaksBuiltInOverride()
    {
        QFETCH(bool, ownOverride);
        test::UiFixture fixture;
        // addApp appends, so the entry is apps.last() when it is passed to editTweaks below.
        AppEntry *anyDesk = fixture.addApp(u"AnyDesk.AnyDesk"_s, u"AnyDesk"_s, u"general"_s);
        if (ownOverride)
            anyDesk->override = u"--mine"_s;
        // A bare entry with only this id gives the built-in override through effectiveOverride(),
        // which is the value the placeholder and the saved result are compared against.
        const std::optional<QString> builtIn
            = AppEntry{.id = u"AnyDesk.AnyDesk"_s}.effectiveOverride();
        QVERIFY(builtIn);
        PageHost host(fixture.state, std::nullopt);
        EditTweaksDialog *dialog = editTweaks(host.page, fixture.state, fixture.state.apps.last());
        QCOMPARE(dialog->title(), u"התקנה/הסרה שקטה – AnyDesk"_s);
        QCOMPARE(dialog->overrideEdit()->text(), ownOverride ? u"--mine"_s : QString());
        // Without an own override, the edit is empty and its placeholder shows the built-in value
        // in grey, with a note saying so. With one, the edit holds it and the placeholder
        // describes the winget default.
        QCOMPARE(dialog->overrideEdit()->placeholderText(),
                 ownOverride ? u"ריק = ברירת מחדל של winget"_s : *builtIn);
        QCOMPARE(dialog->builtInNote() != nullptr, !ownOverride);
        if (!ownOverride) {
            QCOMPARE(dialog->builtInNote()->text(),
                     u"כרגע בשימוש ערך מובנה (מוצג באפור). השאר ריק כדי להמשיך להשתמש בו."_s);
        }
        QCOMPARE(dialog->uninstallCommandEdit()->placeholderText(),
                 u"\"C:\\Program Files\\App\\uninst.exe\" /S"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Saving keeps the effective override: the own one when it was set, otherwise the built-in
        // one, since the edit was left empty.
        QCOMPARE(anyDesk->effectiveOverride(), ownOverride ? u"--mine"_s : *builtIn);
    }

    // Saving stores the three texts trimmed; empty or blank ones are removed from the file.
    void tweaksSave_data()
    {
        // Each row types one value for each of the three edits; keys lists the JSON keys expected
        // in the saved entry. Blank texts, including a tab, count as empty and drop their key, and
        // " /S" is saved trimmed.
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("installArgs");
        QTest::addColumn<QString>("uninstall");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("all set") << u" /S "_s << u"--scope machine"_s << u"u.exe /x"_s
                                 << QStringList{u"override"_s, u"installArgs"_s,
                                                u"uninstallCommand"_s};
        QTest::newRow("all empty") << QString() << QString() << QString() << QStringList{};
        QTest::newRow("blanks are empty") << u"   "_s << u" "_s << u"\t"_s << QStringList{};
    }
    void tweaksSave()
    {
        QFETCH(QString, override);
        QFETCH(QString, installArgs);
        QFETCH(QString, uninstall);
        QFETCH(QStringList, keys);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        const auto entry = state.apps.first();
        entry->override = u"old"_s;
        entry->installArgs = u"old"_s;
        entry->uninstallCommand = u"old"_s;
        PageHost host(state, std::nullopt);
        EditTweaksDialog *dialog = editTweaks(host.page, state, entry);
        // The dialog opens with "old" in each edit, and typeText appends, so the edits are cleared
        // first.
        for (QLineEdit *edit :
             {dialog->overrideEdit(), dialog->installArgsEdit(), dialog->uninstallCommandEdit()}) {
            edit->clear();
        }
        typeText(dialog->overrideEdit(), override);
        typeText(dialog->installArgsEdit(), installArgs);
        typeText(dialog->uninstallCommandEdit(), uninstall);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(dialog->isFinished());
        // Waits for the state's save to finish and succeed before the list file is read back.
        QVERIFY(awaitSaved(state));
        QFile file(state.listFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The fixture's first entry is expected as the first element of the saved "apps" array.
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll())
                                      .object()
                                      .value(u"apps")
                                      .toArray()
                                      .first()
                                      .toObject();
        QStringList present;
        for (const QString &key : {u"override"_s, u"installArgs"_s, u"uninstallCommand"_s}) {
            if (saved.contains(key))
                present.append(key);
        }
        QCOMPARE(present, keys);
        if (!keys.isEmpty())
            QCOMPARE(saved.value(u"override").toString(), u"/S"_s);
    }

    // Picking a category moves the program at once; cancelling keeps the move and the texts.
    void tweaksCategoryMovesAtOnce()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        const auto entry = state.apps.first();
        // A category id that no longer exists is shown in the dialog as general.
        entry->category = u"no-longer-there"_s;
        entry->installArgs = u"--keep"_s;
        PageHost host(state, std::nullopt);
        EditTweaksDialog *dialog = editTweaks(host.page, state, entry);
        QCOMPARE(dialog->categoryBox()->shownCategoryId(), u"general"_s);
        const int media = dialog->categoryBox()->findData(u"media"_s);
        dialog->categoryBox()->setCurrentIndex(media);
        // setCurrentIndex does not emit activated(), which Qt sends only for user choices, so the
        // test emits it to act as the user's pick.
        Q_EMIT dialog->categoryBox()->activated(media);
        QCOMPARE(entry->category, u"media"_s);
        typeText(dialog->installArgsEdit(), u"x"_s);
        // Cancel discards the text typed into the install-arguments edit, but the category move
        // made on activation stays.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(entry->category, u"media"_s);
        QCOMPARE(entry->installArgs, u"--keep"_s);
    }

    // ---- Dragging a program onto another category's tile.

    void dragToTileMovesAndCountersFollow()
    {
        // The category page is opened through the shell so that the tiles in its side column can
        // take the drop and show their counts.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        HomeShell shell(state, 0);
        shell.resize(1200, 800);
        shell.show();
        shell.selectCategory(u"tools"_s);
        auto *page = qobject_cast<AppsPage *>(shell.currentPage());
        QVERIFY(page);
        AppRow *row = page->rowFor(entryNamed(state, u"Git"_s));
        QVERIFY(row);
        // The avatar is the drag handle: its tooltip says so, the pointer over it is a hand,
        // and a click on it does not tick the program.
        const QPoint onAvatar = row->avatarRect().center();
        QHelpEvent help(QEvent::ToolTip, onAvatar, row->mapToGlobal(onAvatar));
        QApplication::sendEvent(row, &help);
        QCOMPARE(QToolTip::text(), u"גרור לקטגוריה בצד"_s);
        QToolTip::hideText();
        QMouseEvent hover(QEvent::MouseMove, onAvatar, row->mapToGlobal(onAvatar), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(row, &hover);
        QCOMPARE(row->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseClick(row, Qt::LeftButton, {}, onAvatar);
        QVERIFY(!row->entry()->selected);
        // The test owns the MIME data, since the enter and drop events only point to it; it must
        // outlive both events.
        std::unique_ptr<QMimeData> data(appEntryMimeData(*row->entry()));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(shell.tileFor(u"media"_s), &enter);
        // The tile must accept the drag on entry; the drop that follows moves the entry.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shell.tileFor(u"media"_s), &drop);
        test::UiFixture::settle();
        QCOMPARE(entryNamed(state, u"Git"_s)->category, u"media"_s);
        // One of the two entries in the source category moves, so its tile goes from 2 to 1 and
        // the target tile from 1 to 2.
        QCOMPARE(shell.tileFor(u"tools"_s)->count(), 1);
        QCOMPARE(shell.tileFor(u"media"_s)->count(), 2);
        // Compares only the first 16 characters of the subtitle, which is where the new count of 1
        // appears.
        QCOMPARE(page->header()->subtitleLabel()->text().left(16), u"1 תוכנות בקטגוריה"_s.left(16));
        QCOMPARE(names(page->visibleEntries()), QStringList{u"7-Zip"_s});
    }

private:
    // Calls a coroutine lambda right away, with the two flags passed by reference. It writes the
    // save result and then marks done, while qWaitFor runs the event loop so the save can make
    // progress. It returns false on a failed save or when 5 seconds pass first.
    static bool awaitSaved(AppState &state)
    {
        bool done = false;
        bool ok = false;
        [](AppState &s, bool &finished, bool &result) -> QCoro::Task<> {
            result = co_await s.save();
            finished = true;
        }(state, done, ok);
        return QTest::qWaitFor([&] { return done; }, 5000) && ok;
    }
};

// QTEST_MAIN creates the application object and runs every private slot, including each data row
// of the _data functions.
QTEST_MAIN(TestProgramsPage)
#include "tst_programs_page.moc"
