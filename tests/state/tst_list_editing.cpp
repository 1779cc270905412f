// The list editing and reading operations of AppState.
#include "await_task.h"
#include "file_bytes.h"
#include "state/app_state.h"
#include "state/list_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

using test::readFile;

// Builds a list entry whose name is "name of " plus the id. An empty `installed` means unknown, as
// opposed to true or false, and the entry's source defaults to "winget".
std::shared_ptr<AppEntry> entry(const QString &id, const QString &category,
                                std::optional<bool> installed = std::nullopt,
                                const QString &source = u"winget"_s)
{
    auto e = std::make_shared<AppEntry>();
    e->id = id;
    e->name = u"name of "_s + id;
    e->source = source;
    e->category = category;
    e->installed = installed;
    return e;
}

// An empty name falls back to the id, so category(u"tools"_s) is named "tools", and every category
// built here gets the "folder" icon.
std::shared_ptr<Category> category(const QString &id, const QString &name = {})
{
    return std::make_shared<Category>(Category{id, name.isEmpty() ? id : name, u"folder"_s});
}

// A small list in a temporary data folder; the file is written by every save.
struct Fixture
{
    // Declared before `state` so the folder exists and its path is ready when the constructor body
    // hands it to setDataFolder.
    QTemporaryDir dir;
    AppState state;
    // Counts every `changed` signal from construction on, so each test can check how many edits
    // announced a change: zero for refused or no-op edits.
    QSignalSpy changes{&state, &AppState::changed};
    Fixture()
    {
        // The lists below are assigned directly rather than loaded, so no list file exists until
        // an edit saves one; several tests rely on that absence.
        state.setDataFolder(dir.path());
        state.categories = {category(u"dev"_s, u"פיתוח"_s), category(u"tools"_s),
                            category(u"general"_s, u"כללי"_s)};
        // Installed states are true, unknown, false and unknown in that order. "dev" and "tools"
        // hold two programs each, and "general" holds none.
        state.apps = {entry(u"git.git"_s, u"dev"_s, true), entry(u"Vim.Vim"_s, u"dev"_s),
                      entry(u"7zip.7zip"_s, u"tools"_s, false), entry(u"X.Y"_s, u"tools"_s)};
    }
    // Waits until the list file holds the list as it is now.
    void waitForSave() { QTRY_VERIFY(readFile(state.listFile) == currentText()); }
    // The exact bytes the list file should hold for the lists as they stand, against which both
    // waitForSave and the direct reads compare.
    QByteArray currentText() const { return listFileText(state.categories, state.apps); }
    // Strips each log line up to and including its first "] ", so "[t] text" becomes "text" and
    // tests compare only the message.
    QStringList messages() const
    {
        QStringList result;
        for (const QString &line : state.logLines)
            result.append(line.mid(line.indexOf(u"] "_s) + 2));
        return result;
    }
    QStringList categoryIds() const
    {
        QStringList result;
        for (const auto &c : state.categories)
            result.append(c->id);
        return result;
    }
};

} // namespace

class TestListEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key is the id, compared without case, together with the source. "Git.Git" from winget
    // matches the existing "git.git" and is refused without a change, log line or file. The same
    // id from msstore is a new program.
    void addAppRefusesSameKey()
    {
        Fixture f;
        awaitTask(f.state.addApp(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"dev"_s));
        QCOMPARE(f.state.apps.size(), 4);
        QVERIFY(f.state.logLines.isEmpty());
        QCOMPARE(f.changes.size(), 0);
        QVERIFY(!QFile::exists(f.state.listFile));

        awaitTask(f.state.addApp(u"Git.Git"_s, u"Git"_s, u"msstore"_s, u"dev"_s));
        QCOMPARE(f.state.apps.size(), 5);
        const AppEntry &added = *f.state.apps.last();
        QCOMPARE(added.source, u"msstore"_s);
        QVERIFY(added.selected);
        QCOMPARE(added.installed, std::nullopt);
        QCOMPARE(f.messages(), QStringList({u"נוספה לרשימה: Git [Git.Git] (msstore)"_s}));
        // addApp waits for its save.
        QCOMPARE(readFile(f.state.listFile), f.currentText());
    }

    // An empty version is stored as no version at all rather than as an empty string.
    void addAppKnownInstalled_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("version") << u"1.2"_s << std::optional<QString>(u"1.2"_s);
        QTest::newRow("empty version") << QString() << std::optional<QString>();
    }
    void addAppKnownInstalled()
    {
        QFETCH(QString, version);
        QFETCH(std::optional<QString>, stored);
        Fixture f;
        // The trailing false leaves the program unticked, and passing a version marks it
        // installed.
        awaitTask(
            f.state.addApp(u"New.App"_s, u"New"_s, u"winget"_s, u"general"_s, version, false));
        const AppEntry &added = *f.state.apps.last();
        QCOMPARE(added.installed, true);
        QCOMPARE(added.installedVersion, stored);
        QVERIFY(!added.selected);
        QCOMPARE(readFile(f.state.listFile), f.currentText());
    }

    // The queue holds its own shared pointer, so the removed entry stays alive and readable there
    // after the list drops it.
    void removeApp()
    {
        Fixture f;
        const std::shared_ptr<AppEntry> vim = f.state.apps[1];
        f.state.queue.entries = {vim}; // queued entries outlive their removal from the list
        awaitTask(f.state.removeApp(vim.get()));
        QCOMPARE(f.state.apps.size(), 3);
        QVERIFY(!f.state.apps.contains(vim));
        QCOMPARE(f.state.queue.entries.first()->id, u"Vim.Vim"_s);
        QCOMPARE(f.messages(), QStringList({u"הוסרה מהרשימה: name of Vim.Vim [Vim.Vim]"_s}));
        QCOMPARE(readFile(f.state.listFile), f.currentText());
        QCOMPARE(f.changes.size(), 1);
    }

    void toggleAndSelectAll()
    {
        Fixture f;
        f.state.toggle(f.state.apps[0].get(), true);
        QVERIFY(f.state.apps[0]->selected);
        QCOMPARE(f.state.selectedCount(), 1);
        // toggle returns no task, so the save it starts is awaited by polling the file.
        f.waitForSave();

        f.state.selectAll(true, f.state.apps);
        QCOMPARE(f.state.selectedCount(), 4);
        // Only the entries passed are changed: unticking Vim alone takes the count from 4 to 3.
        f.state.selectAll(false, {f.state.apps[1]});
        QCOMPARE(f.state.selectedCount(), 3);

        // Installed ones are unticked, unknown and not installed ones ticked, whatever the flag.
        f.state.selectAll(false, f.state.apps, true);
        QCOMPARE(f.state.apps[0]->selected, false); // installed
        QCOMPARE(f.state.apps[1]->selected, true);  // unknown
        QCOMPARE(f.state.apps[2]->selected, true);  // not installed
        QCOMPARE(f.state.apps[3]->selected, true);
        QVERIFY(f.state.logLines.isEmpty());
        f.waitForSave();
    }

    void setAppCategory()
    {
        Fixture f;
        AppEntry *git = f.state.apps[0].get();
        // Moving a program to the category it is already in is a no-op. The 50 ms wait gives any
        // wrongly started save time to show up as a file.
        f.state.setAppCategory(git, u"dev"_s);
        QCOMPARE(f.changes.size(), 0);
        QVERIFY(f.state.logLines.isEmpty());
        QTest::qWait(50);
        QVERIFY(!QFile::exists(f.state.listFile));

        f.state.setAppCategory(git, u"tools"_s);
        // An unknown category id is accepted, and the log names it by its id because no category
        // matches. Moving back to "dev" logs the category's name "פיתוח" instead.
        f.state.setAppCategory(git, u"nowhere"_s);
        QCOMPARE(f.messages(), QStringList({u"name of git.git הועברה לקטגוריה tools"_s,
                                            u"name of git.git הועברה לקטגוריה nowhere"_s}));
        f.state.setAppCategory(git, u"dev"_s);
        QCOMPARE(f.messages().last(), u"name of git.git הועברה לקטגוריה פיתוח"_s);
        f.waitForSave();
    }

    void updateTweaks()
    {
        Fixture f;
        AppEntry *git = f.state.apps[0].get();
        // Every field is trimmed, and a blank override becomes no override rather than an empty
        // one.
        f.state.updateTweaks(git, u"  --scope machine "_s, u"   "_s, u"\tu.exe /S\n"_s);
        QCOMPARE(git->installArgs, u"--scope machine"_s);
        QCOMPARE(git->override, std::nullopt);
        QCOMPARE(git->uninstallCommand, u"u.exe /S"_s);
        QCOMPARE(f.messages(), QStringList({u"עודכנו הגדרות שקטות: name of git.git"_s}));
        f.waitForSave();
    }

    void addCategory()
    {
        Fixture f;
        // The stored name is trimmed, while the log line quotes the text as given. The id is "c"
        // followed by 13 digits, and the new category is inserted just before "general", at index
        // 2.
        f.state.addCategory(u"  חדשה  "_s, u"star"_s);
        QCOMPARE(f.state.categories.size(), 4);
        const Category &added = *f.state.categories[2]; // just before "general"
        QCOMPARE(added.name, u"חדשה"_s);
        QCOMPARE(added.icon, u"star"_s);
        QVERIFY(QRegularExpression(u"^c\\d{13}$"_s).match(added.id).hasMatch());
        QCOMPARE(f.messages(), QStringList({u"נוספה קטגוריה:   חדשה  "_s}));
        f.waitForSave();

        // With "general" gone, the insertion point falls back to the front of the list.
        f.state.categories.removeLast(); // no "general": the new one goes first
        f.state.addCategory(u"x"_s, u"folder"_s);
        QCOMPARE(f.state.categories.first()->name, u"x"_s);
    }

    void updateCategory()
    {
        Fixture f;
        Category *tools = f.state.categories[1].get();
        f.state.updateCategory(tools, u"star"_s, u"  כלים "_s);
        QCOMPARE(tools->name, u"כלים"_s);
        // A blank name keeps the old name while the icon still changes, and each call counts as
        // one change.
        f.state.updateCategory(tools, u"code"_s, u"   "_s);
        QCOMPARE(tools->name, u"כלים"_s);
        QCOMPARE(tools->icon, u"code"_s);
        QCOMPARE(f.changes.size(), 2);
        QVERIFY(f.state.logLines.isEmpty());
        f.waitForSave();
    }

    void deleteCategory()
    {
        Fixture f;
        f.state.apps.append(entry(u"Third.One"_s, u"dev"_s));
        // Deleting "general" is refused: the count stays at 3 and no change is signalled.
        f.state.deleteCategory(f.state.categories[2].get()); // "general"
        QCOMPARE(f.state.categories.size(), 3);
        QCOMPARE(f.changes.size(), 0);

        // A category that is no longer in the list (a dialog left open on it) moves nobody.
        Category stale{u"dev"_s, u"פיתוח"_s, u"code"_s};
        const int inDev = f.state.countIn(u"dev"_s);
        f.state.deleteCategory(&stale);
        QCOMPARE(f.state.countIn(u"dev"_s), inDev);
        QCOMPARE(f.changes.size(), 0);

        // Deleting "dev" moves its three programs (git, Vim, Third.One) to "general", and the log
        // gives the count and the target's name.
        f.state.deleteCategory(f.state.categories[0].get());
        QCOMPARE(f.categoryIds(), QStringList({u"tools"_s, u"general"_s}));
        QCOMPARE(f.state.countIn(u"general"_s), 3);
        QCOMPARE(f.state.countIn(u"dev"_s), 0);
        QCOMPARE(f.messages(),
                 QStringList({u"נמחקה קטגוריה: פיתוח (3 תוכנות הועברו ל\"כללי\")"_s}));
        f.waitForSave();
    }

    // Targets are clamped to the list: 9 moves "dev" to the end and -4 moves "general" to the
    // front. A source outside 0..2 leaves the order unchanged.
    void moveCategory_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        const QStringList unchanged = {u"dev"_s, u"tools"_s, u"general"_s};
        QTest::newRow("forward") << 0 << 1 << QStringList({u"tools"_s, u"dev"_s, u"general"_s});
        QTest::newRow("beyond end") << 0 << 9 << QStringList({u"tools"_s, u"general"_s, u"dev"_s});
        QTest::newRow("negative target")
            << 2 << -4 << QStringList({u"general"_s, u"dev"_s, u"tools"_s});
        QTest::newRow("negative source") << -1 << 0 << unchanged;
        QTest::newRow("source past end") << 3 << 0 << unchanged;
    }
    void moveCategory()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        Fixture f;
        // Validity depends only on the source index, since any target is clamped.
        const bool valid = from >= 0 && from < 3;
        f.state.moveCategory(from, to);
        QCOMPARE(f.categoryIds(), order);
        QCOMPARE(f.changes.size(), valid ? 1 : 0);
        if (valid) {
            f.waitForSave();
        } else {
            QTest::qWait(50);
            QVERIFY(!QFile::exists(f.state.listFile));
        }
    }

    // contains matches ids without case but needs the same source. categoryById matches case
    // exactly, so "TOOLS" finds nothing.
    void readingOperations()
    {
        Fixture f;
        QVERIFY(f.state.contains(u"GIT.git"_s, u"winget"_s));
        QVERIFY(!f.state.contains(u"git.git"_s, u"msstore"_s));
        QCOMPARE(f.state.categoryById(u"tools"_s), f.state.categories[1].get());
        QCOMPARE(f.state.categoryById(u"TOOLS"_s), nullptr);
        QCOMPARE(f.state.countIn(u"dev"_s), 2);
        // Only an explicit true counts as installed, so unknown and false entries are left out: 1.
        QCOMPARE(f.state.installedCount(), 1);
        f.state.apps[0]->selected = true;
        f.state.apps[2]->selected = true;
        // 7zip is selected but known not installed, so only git is returned.
        QCOMPARE(f.state.selectedInstalled(), QList<std::shared_ptr<AppEntry>>({f.state.apps[0]}));
    }

    void installedNotInList()
    {
        Fixture f;
        const auto pkg = [](const QString &id, const QString &name) {
            return InstalledPkg{id, u"winget"_s, std::nullopt, name};
        };
        // "GIT.GIT" and "x.y" match list ids without case and are dropped. The rest are sorted by
        // name without case, and "alpha" sorts before "Alpha two" because it is the shorter
        // prefix.
        f.state.installed.packages
            = {pkg(u"GIT.GIT"_s, u"Git"_s), pkg(u"b"_s, u"beta"_s), pkg(u"c"_s, u"Alpha two"_s),
               pkg(u"d"_s, u"alpha"_s),     pkg(u"e"_s, u"Zed"_s),  pkg(u"x.y"_s, u"in list"_s)};
        QStringList names;
        for (const InstalledPkg &p : f.state.installedNotInList())
            names.append(p.name);
        QCOMPARE(names, QStringList({u"alpha"_s, u"Alpha two"_s, u"beta"_s, u"Zed"_s}));
    }
};

QTEST_GUILESS_MAIN(TestListEditing)
#include "tst_list_editing.moc"
