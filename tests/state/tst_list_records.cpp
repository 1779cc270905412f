// The records' JSON and the list file's exact text.
#include "state/app_entry.h"
#include "state/catalog.h"
#include "state/category.h"
#include "state/list_file.h"
#include "state/list_file_writer.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// QJsonDocument::fromJson gives a null document on bad input, and object() then returns an empty
// object. Every text passed here is a valid object.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The object a record writes, as it stands at the top level of a text.
template<typename Record>
QByteArray objectText(const Record &record)
{
    // A fresh writer holds only this record's object, so take() returns it with the indentation it
    // has at the top level of a text.
    ListFileWriter out;
    record.writeJson(out);
    return out.take();
}

} // namespace

class TestListRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only id is given. name falls back to the id, source and category take their defaults, and
    // optional members left absent are not written at all.
    void entryDefaults()
    {
        const AppEntry entry = AppEntry::fromJson(object(R"({"id":"Git.Git"})"));
        QCOMPARE(entry.name, u"Git.Git"_s);
        QCOMPARE(entry.source, u"winget"_s);
        QCOMPARE(entry.selected, false);
        QCOMPARE(entry.override, std::nullopt);
        QCOMPARE(entry.installArgs, std::nullopt);
        QCOMPARE(entry.uninstallCommand, std::nullopt);
        QCOMPARE(entry.category, u"general"_s);
        QCOMPARE(entry.installed, std::nullopt);
        QCOMPARE(entry.status, InstallStatus::none);
        QCOMPARE(objectText(entry),
                 QByteArray("{\n  \"id\": \"Git.Git\",\n  \"name\": \"Git.Git\",\n"
                            "  \"source\": \"winget\",\n  \"selected\": false,\n"
                            "  \"category\": \"general\"\n}"));
    }

    void entryNullsAndOlderOverride()
    {
        // A null name falls back to the id. A null override lets the older installOverride supply
        // the value.
        const AppEntry entry = AppEntry::fromJson(object(
            R"({"id":"A","name":null,"override":null,"installOverride":"/S","installArgs":"",)"
            R"("uninstallCommand":"u.exe /x","category":"dev","unknown":5})"));
        QCOMPARE(entry.name, u"A"_s);
        QCOMPARE(entry.override, u"/S"_s);
        // A present optional text is written even when empty; installOverride never is; a
        // member a later version wrote is kept, after ours.
        QCOMPARE(
            objectText(entry),
            QByteArray("{\n  \"id\": \"A\",\n  \"name\": \"A\",\n  \"source\": \"winget\",\n"
                       "  \"selected\": false,\n  \"override\": \"/S\",\n  \"installArgs\": \"\",\n"
                       "  \"uninstallCommand\": \"u.exe /x\",\n  \"category\": \"dev\",\n"
                       "  \"unknown\": 5\n}"));
    }

    // Each row is a missing or ill-typed member that must make fromJson throw ListFormatError
    // instead of giving a record.
    void entryWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"name":"x"})");
        QTest::newRow("null id") << QByteArray(R"({"id":null})");
        QTest::newRow("numeric id") << QByteArray(R"({"id":5})");
        QTest::newRow("selected as text") << QByteArray(R"({"id":"a","selected":"true"})");
        QTest::newRow("override as bool") << QByteArray(R"({"id":"a","override":true})");
        QTest::newRow("category as array") << QByteArray(R"({"id":"a","category":[]})");
        QTest::newRow("name as object") << QByteArray(R"({"id":"a","name":{}})");
    }
    // The settings' confirmation is read and written back in its place after the settings,
    // never among the unknown members; without one nothing is written.
    void entryConfirmation()
    {
        // confirmation is kept as the text it was given, and "later" is an unknown member, written
        // after all known ones.
        const AppEntry entry = AppEntry::fromJson(
            object(R"({"id":"A","uninstallCommand":"u.exe","confirmation":"00ff","later":1})"));
        QCOMPARE(entry.confirmation, u"00ff"_s);
        QCOMPARE(objectText(entry),
                 QByteArray("{\n  \"id\": \"A\",\n  \"name\": \"A\",\n  \"source\": \"winget\",\n"
                            "  \"selected\": false,\n  \"uninstallCommand\": \"u.exe\",\n"
                            "  \"confirmation\": \"00ff\",\n  \"category\": \"general\",\n"
                            "  \"later\": 1\n}"));
        // A confirmation that is not a text throws, like the other ill-typed members.
        QVERIFY_THROWS_EXCEPTION(ListFormatError,
                                 AppEntry::fromJson(object(R"({"id":"a","confirmation":1})")));
    }

    void entryWrongTypes()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ListFormatError, AppEntry::fromJson(object(json)));
    }

    // The key is the source, "|" and the lower-cased id. Ids that differ only in case share a key,
    // while different sources give different keys.
    void keyAndEffectiveOverride()
    {
        AppEntry a{.id = u"Git.Git"_s, .source = u"winget"_s};
        AppEntry b{.id = u"git.git"_s, .source = u"winget"_s};
        AppEntry c{.id = u"git.git"_s, .source = u"msstore"_s};
        QCOMPARE(a.key(), u"winget|git.git"_s);
        QCOMPARE(a.key(), b.key());
        QVERIFY(a.key() != c.key());

        // The override expected for this id and source when the entry has none of its own.
        const QString anyDesk = u"--install \"C:\\Program Files (x86)\\AnyDesk\" "
                                u"--start-with-win --create-shortcuts --create-desktop-icon "
                                u"--silent"_s;
        AppEntry desk{.id = u"AnyDesk.AnyDesk"_s, .source = u"msstore"_s};
        // effectiveOverride supplies a built-in value for this entry, but it is not stored: the
        // written object has no override member.
        QCOMPARE(desk.effectiveOverride(), anyDesk);
        QVERIFY(!objectText(desk).contains("override"));
        desk.override = u"/mine"_s;
        // An override the entry holds itself takes the place of the built-in one.
        QCOMPARE(desk.effectiveOverride(), u"/mine"_s);
        // An entry with no built-in value and no override of its own has none.
        QCOMPARE(a.effectiveOverride(), std::nullopt);
    }

    void categoryReading()
    {
        // name falls back to the id and icon to "folder"; a category without an id throws.
        const Category category = Category::fromJson(object(R"({"id":"x"})"));
        QCOMPARE(category.name, u"x"_s);
        QCOMPARE(category.icon, u"folder"_s);
        QCOMPARE(objectText(category),
                 QByteArray("{\n  \"id\": \"x\",\n  \"name\": \"x\",\n  \"icon\": \"folder\"\n}"));
        QVERIFY_THROWS_EXCEPTION(ListFormatError, Category::fromJson(object(R"({"icon":"a"})")));
    }

    // Members are written in a fixed order: version, catalogVersion, categories, apps. Each level
    // is indented two more spaces, and non-ASCII text is written as raw UTF-8, not as escapes.
    void fileTextLayout()
    {
        const QList<std::shared_ptr<Category>> categories
            = {std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s})};
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"7zip.7zip"_s;
        entry->name = u"7-Zip"_s;
        entry->source = u"winget"_s;
        entry->category = u"general"_s;
        const QByteArray expected = u"{\n"
                                    u"  \"version\": 2,\n"
                                    u"  \"catalogVersion\": 1,\n"
                                    u"  \"categories\": [\n"
                                    u"    {\n"
                                    u"      \"id\": \"general\",\n"
                                    u"      \"name\": \"כללי\",\n"
                                    u"      \"icon\": \"folder\"\n"
                                    u"    }\n"
                                    u"  ],\n"
                                    u"  \"apps\": [\n"
                                    u"    {\n"
                                    u"      \"id\": \"7zip.7zip\",\n"
                                    u"      \"name\": \"7-Zip\",\n"
                                    u"      \"source\": \"winget\",\n"
                                    u"      \"selected\": false,\n"
                                    u"      \"category\": \"general\"\n"
                                    u"    }\n"
                                    u"  ]\n"
                                    u"}"_s.toUtf8();
        QCOMPARE(listFileText(categories, {entry}), expected);
        // Empty lists are written as [] on the member's own line.
        QCOMPARE(listFileText({}, {}), QByteArray("{\n  \"version\": 2,\n  \"catalogVersion\": 1,\n"
                                                  "  \"categories\": [],\n  \"apps\": []\n}"));
    }

    void stringEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("quote and backslash") << u"a\"b\\c/d"_s << u"\"a\\\"b\\\\c/d\""_s;
        QTest::newRow("short forms") << u"\b\t\n\f\r"_s << u"\"\\b\\t\\n\\f\\r\""_s;
        QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f)
                                        << u"\"\\u0001\\u001f"_s + QChar(0x7f) + u'"';
        QTest::newRow("hebrew and pair") << u"שלום 😀"_s << u"\"שלום 😀\""_s;
        QTest::newRow("lone high") << u"a"_s + QChar(0xD83D) + u"b"_s << u"\"a\\ud83db\""_s;
        QTest::newRow("lone low") << QString(QChar(0xDE00)) << u"\"\\ude00\""_s;
        QTest::newRow("high at end") << QString(QChar(0xDBFF)) << u"\"\\udbff\""_s;
    }
    void stringEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        // A bare value written to a fresh writer comes out as the quoted string alone.
        ListFileWriter out;
        out.value(text);
        QCOMPARE(out.take(), written.toUtf8());
    }

    // Text that went through the writer reads back as the same text.
    void escapesReadBack()
    {
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"x"_s;
        // The name mixes escaped characters, a control, non-ASCII text and a surrogate pair, so
        // each kind of escape is read back.
        entry->name = u"q\"\\\t\x01 שם 😀"_s;
        entry->source = u"winget"_s;
        entry->category = u"general"_s;
        // An empty installArgs must come back as present and empty, not absent.
        entry->installArgs = u""_s;
        const QByteArray text = listFileText({}, {entry});
        const ListFileRead read = parseListFile(text);
        QVERIFY(read.content);
        QCOMPARE(read.content->apps.size(), 1);
        QCOMPARE(read.content->apps[0]->name, entry->name);
        QCOMPARE(read.content->apps[0]->installArgs, u""_s);
        // Writing the read records again gives the same bytes.
        QCOMPARE(listFileText(read.content->categories, read.content->apps), text);
    }

    void parseFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("text") << QByteArray("\"apps\"");
        QTest::newRow("truncated") << QByteArray("{\"apps\": [");
        // Invalid UTF-8 inside a value makes the whole read an error, not a problem.
        QTest::newRow("bad utf-8") << QByteArray("{\"a\": \"\xff\xfe\"}");
    }
    void parseFailures()
    {
        QFETCH(QByteArray, bytes);
        const ListFileRead read = parseListFile(bytes);
        QVERIFY(!read.content);
        QVERIFY(!read.error.isEmpty());
    }

    void parseKeepsGoodRecords()
    {
        // The four problems are app y's text-valued selected, the bare 3 in categories, the
        // category without an id, and the text-valued catalogVersion, which leaves catalogVersion
        // absent.
        const ListFileRead read = parseListFile(
            "\xEF\xBB\xBF" // a byte-order mark is accepted
            R"({"catalogVersion": "1", "categories": [{"id":"a"}, 3, {"name":"n"}],)"
            R"("apps": [{"id":"x"}, {"id":"y","selected":"yes"}, {"id":"z"}]})");
        QVERIFY(read.content);
        const ListFileContent &content = *read.content;
        QCOMPARE(content.apps.size(), 2);
        QCOMPARE(content.apps[1]->id, u"z"_s);
        QCOMPARE(content.categories.size(), 1);
        QCOMPARE(content.catalogVersion, std::nullopt);
        QCOMPARE(content.problems.size(), 4); // y, 3, the nameless category, catalogVersion
        // Problems come in an order where app y's problem is first, and it names the member that
        // was wrong.
        QVERIFY(content.problems[0].contains(u"selected"_s));

        // An apps member that is not an array gives one problem and no apps, while catalogVersion
        // beside it is still read.
        const ListFileRead notArray = parseListFile(R"({"apps": {"id":"x"}, "catalogVersion": 1})");
        QCOMPARE(notArray.content->apps.size(), 0);
        QCOMPARE(notArray.content->catalogVersion, 1);
        QCOMPARE(notArray.content->problems.size(), 1);
    }

    // catalogVersion is read as a whole number. null, a fraction and a bool all leave it absent.
    void catalogVersionValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<qint64>>("read");
        QTest::newRow("1") << QByteArray("1") << std::optional<qint64>(1);
        QTest::newRow("0") << QByteArray("0") << std::optional<qint64>(0);
        QTest::newRow("null") << QByteArray("null") << std::optional<qint64>();
        QTest::newRow("fraction") << QByteArray("1.5") << std::optional<qint64>();
        QTest::newRow("bool") << QByteArray("true") << std::optional<qint64>();
    }
    void catalogVersionValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<qint64>, read);
        // Every row is a valid object, so content is present and only the version varies.
        const ListFileRead file = parseListFile("{\"catalogVersion\": " + value + "}");
        QCOMPARE(file.content->catalogVersion, read);
    }

    void catalogData()
    {
        // The catalog has fixed counts, first and last categories, and spot-checked programs, so
        // any change to the catalog order or contents fails here.
        const auto &categories = catalogCategories();
        const auto &programs = catalogPrograms();
        QCOMPARE(categories.size(), 19);
        QCOMPARE(categories.first().id, u"browsers"_s);
        QCOMPARE(categories.last().id, u"general"_s);
        QCOMPARE(programs.size(), 160);
        QSet<QString> categoryIds;
        for (const auto &category : categories)
            categoryIds.insert(category.id);
        QSet<QString> ids;
        int store = 0;
        for (const auto &program : programs) {
            // Every program's category must be one of the catalog's category ids.
            QVERIFY2(categoryIds.contains(program.category), qPrintable(program.id));
            // Ids are lower-cased before counting, so the size check below also rules out two ids
            // that differ only in case.
            ids.insert(program.id.toLower());
            // The comparison adds 1 for each program whose source is "msstore".
            store += program.source == u"msstore"_s;
            QVERIFY(program.source == u"msstore"_s || program.source == u"winget"_s);
        }
        QCOMPARE(ids.size(), 160);
        QCOMPARE(store, 6);
        QCOMPARE(programs[0].id, u"Google.Chrome"_s);
        QCOMPARE(programs[11].id, u"9NKSQGP7F2NH"_s);
        QCOMPARE(programs[11].source, u"msstore"_s);
        QCOMPARE(programs[152].name, u"MusicBee"_s);
        QCOMPARE(programs[159].id, u"uvncbvba.UltraVNC"_s);
    }
};

QTEST_GUILESS_MAIN(TestListRecords)
#include "tst_list_records.moc"
