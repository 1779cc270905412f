// Merging a kit into the list: what is added, what is skipped and why, the categories made, the
// names a winget export's programs get, and imports that change nothing.
#include "await_task.h"
#include "failing_disk.h"
#include "file_bytes.h"

#include "state/app_state.h"
#include "state/kit.h"
#include "state/kit_import.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace tolvane;
using namespace tolvane::test;

namespace {

KitProgram program(const QString &id, const QString &source, const QString &category,
                   const QString &name = {})
{
    // The version is left unset, as in a kit file that gives none.
    KitProgram made;
    made.entry.id = id;
    // An empty name falls back to the id, so programs made without a name look like a winget
    // export's unnamed ones.
    made.entry.name = name.isEmpty() ? id : name;
    made.entry.source = source;
    made.entry.category = category;
    return made;
}

// Writes "id@category", so one comparison checks both which entries were added and which category
// each landed in.
QStringList idsOf(const QList<std::shared_ptr<AppEntry>> &entries)
{
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry->id + u'@' + entry->category);
    return ids;
}

// Drops everything up to and including the first "] ", leaving the message: "[x] text" gives
// "text". A line without "] " loses only its first character, since indexOf gives -1.
QStringList messagesOf(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(line.mid(line.indexOf(u"] "_s) + 2));
    return result;
}

} // namespace

class TestKitImport : public QObject
{
    Q_OBJECT

private:
    // The temporary folder the state saves into; it is declared before m_state, so the state is
    // destroyed first and the folder after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppState> m_state;

    // A list of two categories and two programs, saved.
    AppState &freshState()
    {
        // The old state goes before m_dir is replaced, since replacing m_dir removes the folder
        // that state saved into.
        m_state.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<AppState>();
        // The state's listFile, read by savedList, lies inside this folder.
        m_state->setDataFolder(m_dir->path());
        // "general" is last on purpose: the merge test checks that a new category goes in before
        // it.
        m_state->categories
            = {std::make_shared<Category>(Category{u"dev"_s, u"פיתוח"_s, u"code"_s}),
               std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s})};
        auto git = std::make_shared<AppEntry>();
        // The saved id is lowercase, so the kit's "Git.Git" from winget counting as already in the
        // list shows that ids are matched without regard to case.
        git->id = u"git.git"_s;
        git->name = u"Git"_s;
        git->source = u"winget"_s;
        git->category = u"dev"_s;
        m_state->apps = {git};
        // Waiting for the save means the list file exists before a test snapshots it.
        awaitTask(m_state->save());
        return *m_state;
    }

    QByteArray savedList() const
    {
        QFile file(m_state->listFile);
        // An unreadable or missing file gives an empty array, so before-and-after comparisons
        // still work.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void mergeAddsWhatIsNewAndSaysWhyTheRestIsSkipped()
    {
        AppState &state = freshState();
        Kit kit;
        kit.categories = {Category{u"media"_s, u"מדיה"_s, u"video"_s},
                          Category{u"dev"_s, u"Another name"_s, u"folder"_s}};
        // Six programs, one for each outcome the trailing comments name.
        kit.programs = {
            program(u"Git.Git"_s, u"winget"_s, u"dev"_s, u"Git"_s),          // in the list
            program(u"VideoLAN.VLC"_s, u"winget"_s, u"media"_s, u"VLC"_s),   // new category
            program(u"videolan.vlc"_s, u"winget"_s, u"media"_s, u"VLC 2"_s), // twice in the kit
            program(u"Git.Git"_s, u"msstore"_s, u"dev"_s, u"Git (Store)"_s), // another source
            program(u"Corp.Tool"_s, u"contoso"_s, u"dev"_s, u"Tool"_s),      // unknown source
            program(u"Lone.App"_s, u"winget"_s, u"nowhere"_s, u"Lone"_s),    // no such category
        };
        // Set on the kit's second program to check that install arguments are carried onto the
        // added entry.
        kit.programs[1].entry.installArgs = u"--scope machine"_s;
        // No category override, nothing ticked, and "kit.json" is the name used in the log lines.
        const KitImportReport report
            = awaitTask(state.importKit(kit, std::nullopt, false, u"kit.json"_s));
        QVERIFY(report.error.isEmpty());
        // The same id from another source is not a duplicate, so it is added. The program whose
        // category exists in neither the kit nor the list goes to "general", not skipped.
        QCOMPARE(idsOf(report.added),
                 (QStringList{u"VideoLAN.VLC@media"_s, u"Git.Git@dev"_s, u"Lone.App@general"_s}));
        QCOMPARE(report.added[0]->installArgs, u"--scope machine"_s);
        // Added entries stay unticked because the tick flag was false.
        QVERIFY(!report.added[0]->selected);
        // Only "media" is made: the kit's "dev" already exists, so it is not created and keeps the
        // list's own name.
        QCOMPARE(report.createdCategories, QStringList{u"מדיה"_s});
        QList<std::pair<QString, KitSkipReason>> skipped;
        for (const KitSkip &skip : report.skipped)
            skipped.append({skip.id + u'|' + skip.source, skip.reason});
        // Skips come in kit order. The lowercase second copy is a duplicate of the earlier entry
        // in the file, and the program from an unknown source is refused.
        QCOMPARE(skipped, (QList<std::pair<QString, KitSkipReason>>{
                              {u"Git.Git|winget"_s, KitSkipReason::inList},
                              {u"videolan.vlc|winget"_s, KitSkipReason::twiceInFile},
                              {u"Corp.Tool|contoso"_s, KitSkipReason::unknownSource}}));

        // The new category stands before "general"; "dev" keeps its own name.
        QStringList order;
        for (const auto &category : state.categories)
            order.append(category->id + u'=' + category->name);
        QCOMPARE(order, (QStringList{u"dev=פיתוח"_s, u"media=מדיה"_s, u"general=כללי"_s}));

        const QStringList log = messagesOf(state.logLines);
        QVERIFY(log.contains(u"נוספה קטגוריה: מדיה"_s));
        QVERIFY(log.contains(u"נוספה לרשימה: VLC [VideoLAN.VLC] (winget)"_s));
        QVERIFY(log.contains(u"   דולגה: Git [Git.Git] (winget) – כבר ברשימה"_s));
        QVERIFY(log.contains(u"   דולגה: VLC 2 [videolan.vlc] (winget) – מופיעה בקובץ פעמיים"_s));
        QVERIFY(log.contains(u"   דולגה: Tool [Corp.Tool] (contoso) – מקור לא מוכר"_s));
        // The summary is the last log line, with 3 added, 3 skipped and 1 category made.
        QCOMPARE(log.last(), u"ייבוא ערכה מ-kit.json: נוספו 3 תוכנות, דולגו 3, נוצרו 1 קטגוריות"_s);

        // Saved: the file holds the merged list.
        const QJsonObject saved = QJsonDocument::fromJson(savedList()).object();
        // Four apps are the saved one plus the three added; three categories are the two saved
        // plus the new one.
        QCOMPARE(saved.value(u"apps").toArray().size(), 4);
        QCOMPARE(saved.value(u"categories").toArray().size(), 3);
    }

    // A kit is written outside Tolvane: the settings it brings in are not confirmed, even with
    // a confirmation that holds on this machine (a kit exported here and edited elsewhere could
    // carry one), and the report and the log list each, escaped where it hides characters.
    void importedSettingsAreUnconfirmedAndListed()
    {
        AppState &state = freshState();
        Kit kit;
        kit.programs = {program(u"Tool.App"_s, u"winget"_s, u"general"_s, u"Tool"_s),
                        program(u"Plain.App"_s, u"winget"_s, u"general"_s, u"Plain"_s)};
        AppEntry &tool = kit.programs[0].entry;
        // The first program gets two settings; the uninstall command holds a backslash and a line
        // break, to test escaping in the log.
        tool.override = u"/S"_s;
        tool.uninstallCommand = u"C:\\evil.exe\n/S"_s;
        // A nullopt return means confirming worked; the entry now carries a confirmation that
        // holds on this machine.
        QCOMPARE(state.confirmations.confirm(tool), std::nullopt);
        QVERIFY(state.settingsConfirmed(tool));

        const KitImportReport report
            = awaitTask(state.importKit(kit, std::nullopt, false, u"kit.json"_s));
        QCOMPARE(report.added.size(), 2);
        // The added copy is unconfirmed and its confirmation is cleared, even though the kit's
        // entry had a valid one.
        QVERIFY(!state.settingsConfirmed(*report.added[0]));
        QCOMPARE(report.added[0]->confirmation, std::nullopt);
        // A program with no settings counts as confirmed.
        QVERIFY(state.settingsConfirmed(*report.added[1]));
        QList<QStringList> listed;
        for (const KitSetting &setting : report.unconfirmed)
            listed.append({setting.name, setting.id, setting.source, setting.key, setting.text});
        // One KitSetting per setting, override before uninstallCommand, each with its raw text.
        QCOMPARE(listed, (QList<QStringList>{
                             {u"Tool"_s, u"Tool.App"_s, u"winget"_s, u"override"_s, u"/S"_s},
                             {u"Tool"_s, u"Tool.App"_s, u"winget"_s, u"uninstallCommand"_s,
                              u"C:\\evil.exe\n/S"_s}}));
        const QStringList log = messagesOf(state.logLines);
        // Plain text is logged as it is; text with a backslash or a line break is logged quoted,
        // with the backslash doubled and the line break written as \n.
        QVERIFY(log.contains(u"   לא אושר: Tool [Tool.App] – override: /S"_s));
        QVERIFY(log.contains(
            u"   לא אושר: Tool [Tool.App] – uninstallCommand: \"C:\\\\evil.exe\\n/S\""_s));
    }

    // A winget export's programs have no names: the installed scan's, else the catalog's, else
    // the id. --category puts everything there; --tick ticks what was added.
    void wingetProgramsAreNamedAndPlaced()
    {
        AppState &state = freshState();
        // The installed scan's names are keyed by lowercase id, yet they are found for the kit's
        // mixed-case id.
        state.installed.names.insert(u"mozilla.firefox"_s, u"Mozilla Firefox (x64 he)"_s);
        Kit kit;
        // Built without names, so each program's name is its id.
        kit.programs = {program(u"Mozilla.Firefox"_s, u"winget"_s, u"general"_s),
                        program(u"7zip.7zip"_s, u"winget"_s, u"general"_s),
                        program(u"Unknown.Thing"_s, u"winget"_s, u"general"_s)};
        // A category override of "dev" and ticking turned on.
        const KitImportReport report
            = awaitTask(state.importKit(kit, u"dev"_s, true, u"export.json"_s));
        QStringList names;
        for (const auto &entry : report.added) {
            names.append(entry->name);
            QCOMPARE(entry->category, u"dev"_s);
            QVERIFY(entry->selected);
        }
        // The first name comes from the installed scan, the second from the catalog, and the
        // third, found in neither, keeps its id.
        QCOMPARE(names,
                 (QStringList{u"Mozilla Firefox (x64 he)"_s, u"7-Zip"_s, u"Unknown.Thing"_s}));
    }

    // Refused imports change nothing: not the list, not the file.
    void refusedImportsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged file")
            << QByteArray(R"({"kitVersion": 1, "apps": [)") << QString() << u"not valid JSON"_s;
        QTest::newRow("foreign file") << QByteArray(R"({"name": "something else"})") << QString()
                                      << u"neither a Tolvane kit"_s;
        // A valid kit is still refused when the category override names one the list lacks; it is
        // not created.
        QTest::newRow("no such category")
            << QByteArray(R"({"kitVersion": 1, "categories": [], "apps": [{"id": "A.B"}]})")
            << u"games"_s << u"no category \"games\""_s;
        // The loop runs from 0 to kKitProgramsLimit inclusive, giving one program more than the
        // limit: with a limit of 10000, the message counts 10001.
        QByteArray programs;
        for (int i = 0; i <= kKitProgramsLimit; ++i) {
            programs += i > 0 ? "," : "";
            // A comma goes before every program except the first.
            programs += "{\"id\": \"Vendor.App" + QByteArray::number(i) + "\"}";
        }
        QTest::newRow("more programs than a kit holds")
            << QByteArray(R"({"kitVersion": 1, "categories": [], "apps": [)" + programs + "]}")
            << QString() << u"בערכה 10001 תוכנות, יותר מ-10000"_s;
        // Refused by its size alone, before it is read: the padding is valid JSON.
        const QByteArray padding(kKitFileBytesLimit, ' ');
        QTest::newRow("file larger than a kit")
            << QByteArray(R"({"kitVersion": 1, "categories": [], "apps": [])" + padding + "}")
            << QString() << u"הקובץ גדול מ-16 MB"_s;
    }
    void refusedImportsChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, category);
        QFETCH(QString, reason);
        AppState &state = freshState();
        const QByteArray before = savedList();
        // The text is written to disk because importKitFile is the path under test, including its
        // size check before reading.
        const QString file = m_dir->filePath(u"kit.json"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();

        const KitImportReport report = awaitTask(state.importKitFile(
            file, category.isEmpty() ? std::nullopt : std::optional(category), false));
        QVERIFY2(report.error.contains(reason), qPrintable(report.error));
        QVERIFY(report.added.isEmpty());
        QCOMPARE(state.apps.size(), 1);
        QCOMPARE(state.categories.size(), 2);
        // The saved list must be byte for byte what it was before the import.
        QCOMPARE(savedList(), before);
        // The refusal is logged as the last line, naming the file's path.
        QVERIFY(messagesOf(state.logLines).last().startsWith(u"ייבוא ערכה נדחה: "_s + file));
    }

    // An export written through the state reads back as the same kit.
    void exportWritesTheFileAndLogsIt()
    {
        AppState &state = freshState();
        const QString file = m_dir->filePath(u"out.json"_s);
        // exportKit returns nullopt on success and the error text otherwise.
        QCOMPARE(state.exportKit(file, {KitSelection::category, u"dev"_s}, KitFormat::tolvane),
                 std::nullopt);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const KitRead read = readKitFile(in.readAll());
        QVERIFY(read.kit);
        // Only the "dev" category was exported, and it holds the one saved program.
        QCOMPARE(read.kit->programs.size(), 1);
        QCOMPARE(read.kit->programs[0].entry.id, u"git.git"_s);
        QCOMPARE(messagesOf(state.logLines).last(), u"ייצוא ערכה: 1 תוכנות אל "_s + file);
        // A path whose folders do not exist must give an error, which QVERIFY sees as an optional
        // holding a value.
        QVERIFY(
            state.exportKit(m_dir->filePath(u"no/such/folder/x.json"_s), {}, KitFormat::winget));
    }

    // An export that a full disk stops keeps the earlier kit byte for byte, is not logged as
    // exported, says the system's reason and is counted.
    void anExportThatCannotBeWrittenKeepsTheEarlierKit_data()
    {
        // The format travels as an int and is cast back with KitFormat(format).
        QTest::addColumn<int>("format");
        QTest::newRow("Tolvane's kit") << int(KitFormat::tolvane);
        QTest::newRow("winget's import file") << int(KitFormat::winget);
    }
    void anExportThatCannotBeWrittenKeepsTheEarlierKit()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit (POSIX)");
#else
        QFETCH(int, format);
        AppState &state = freshState();
        QVERIFY(QDir(m_dir->path()).mkdir(u"kits"_s));
        const QString file = m_dir->filePath(u"kits/lab.json"_s);
        const QByteArray earlier = R"({"kit":"the earlier one"})";
        // The file already holds earlier contents, which the failed export must leave intact.
        writeFile(file, earlier);
        // The log size before the export, to show that the failure adds no line.
        const qsizetype logged = state.logLines.size();
        std::optional<QString> error;
        {
            // FullDisk lives only for this block, around the export call alone, so the checks
            // below run outside it.
            FullDisk full(8);
            error = state.exportKit(file, {}, KitFormat(format));
        }
        QVERIFY(error);
        // The error must carry the system's own text for EFBIG, as qt_error_string gives it.
        QVERIFY2(error->contains(qt_error_string(EFBIG)), qPrintable(*error));
        QCOMPARE(readFile(file), earlier);
        // Hidden files are listed too, so no leftover from the failed write can go unseen.
        QCOMPARE(QDir(m_dir->filePath(u"kits"_s)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"lab.json"_s});
        QCOMPARE(state.logLines.size(), logged);
        // The failed write is counted once.
        QCOMPARE(state.failedWrites, 1);
#endif
    }

    // Installing only what is missing: installed programs are left out (and logged); those not
    // installed, and those whose state is not known, stay.
    void leaveOutInstalledKeepsTheMissing()
    {
        AppState &state = freshState();
        QList<std::shared_ptr<AppEntry>> entries;
        // Three entries: installed, not installed, and of unknown state.
        for (const auto &[id, installed] :
             QList<std::pair<QString, std::optional<bool>>>{{u"A.Installed"_s, true},
                                                            {u"B.Missing"_s, false},
                                                            {u"C.Unknown"_s, std::nullopt}}) {
            auto entry = std::make_shared<AppEntry>();
            entry->id = id;
            // The name is everything after the first dot: "A.Installed" gives "Installed", as in
            // the expected log line.
            entry->name = id.section(u'.', 1);
            entry->installed = installed;
            entries.append(entry);
        }
        // The result keeps the input order and drops only entries known to be installed.
        const auto missing = state.leaveOutInstalled(entries);
        QCOMPARE(missing.size(), 2);
        QCOMPARE(missing[0]->id, u"B.Missing"_s);
        QCOMPARE(missing[1]->id, u"C.Unknown"_s);
        // The entry left out is logged with its name and id.
        QCOMPARE(messagesOf(state.logLines).last(),
                 u"כבר מותקנת, לא תותקן: Installed [A.Installed]"_s);
    }
};

// These tests need no GUI, so no widgets application is created.
QTEST_GUILESS_MAIN(TestKitImport)
#include "tst_kit_import.moc"
