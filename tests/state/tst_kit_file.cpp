// Kit files in both formats: our own written and read back byte for byte, real winget export
// files read, our winget export read back, and the files that must be refused.
#include "state/app_state.h"
#include "state/kit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

QByteArray testData(const QString &name)
{
    // Builds the path from the build-defined TOLVANE_SOURCE_DIR plus the data folder, so the tests
    // read the checked-in files wherever the build directory is.
    QFile file(QStringLiteral(TOLVANE_SOURCE_DIR) + u"/tests/state/data/"_s + name);
    // qFatal ends the whole run, so no test ever goes on to compare against an empty array from a
    // file that failed to open.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// A kit as this system writes it: Hebrew names, every silent setting, both sources, a quote
// and a backslash that need escapes.
// (data/kit-01.json: without a final line feed, as this system writes it.)
QByteArray kitText()
{
    // Returns the file's bytes untouched, so the round trip below compares the writer's output
    // with the exact file, including the absent final line feed.
    return testData(u"kit-01.json"_s);
}

// Keeps kit order, so one QStringList comparison checks both which programs were read and the
// order they came in.
QStringList idsOf(const Kit &kit)
{
    QStringList ids;
    for (const KitProgram &program : kit.programs)
        ids.append(program.entry.id);
    return ids;
}

// The name is the id up to its first dot: "A.B" gives "A", and an id with no dot, such as the
// store-style one, keeps the whole id as its name.
std::shared_ptr<AppEntry> entry(const QString &id, const QString &source, const QString &category,
                                bool selected)
{
    auto made = std::make_shared<AppEntry>();
    made->id = id;
    made->name = id.section(u'.', 0, 0);
    made->source = source;
    made->category = category;
    made->selected = selected;
    return made;
}

} // namespace

class TestKitFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ourKitRoundTripsByteForByte()
    {
        // Reading must report the file's format as well as the kit; a kit with no value means
        // refusal, and the message is then shown as the failure text.
        const KitRead read = readKitFile(kitText());
        QVERIFY2(read.kit, qPrintable(read.error));
        QCOMPARE(read.format, KitFormat::tolvane);
        QCOMPARE(idsOf(*read.kit),
                 (QStringList{u"Git.Git"_s, u"AnyDesk.AnyDesk"_s, u"9NKSQGP7F2NH"_s}));
        // The second program's override holds an escaped quote and backslashes; the comparison
        // checks that the reader turns the JSON escapes back into the raw characters.
        const AppEntry &anyDesk = read.kit->programs[1].entry;
        QCOMPARE(anyDesk.override, u"--install \"C:\\Apps\\AnyDesk\" --silent"_s);
        QCOMPARE(anyDesk.uninstallCommand, QString()); // present and empty stays present
        QCOMPARE(read.kit->programs[2].entry.source, u"msstore"_s);
        QCOMPARE(read.kit->categories[1].name, u"כלים \"שלי\""_s);
        // Writing the kit that was just read must give back every byte of the file, so key order,
        // escaping and the missing final line feed all have to match.
        QCOMPARE(kitFileText(*read.kit), kitText());
    }

    // What a kit is made of: the whole list, one category, the ticked programs — each with the
    // categories its programs use, in list order.
    void selectionTakesProgramsAndTheirCategories_data()
    {
        // The selection kind travels as an int and is cast back with KitSelection::Kind(kind) when
        // the kit is made.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("categories");
        // For the whole list all four categories are expected, in the state's order, including
        // "empty", which no program uses.
        QTest::newRow("whole list") << int(KitSelection::all) << QString()
                                    << QStringList{u"Git.Git"_s, u"VideoLAN.VLC"_s,
                                                   u"Python.Python.3.12"_s, u"9WZDNCRFJ3Q2"_s}
                                    << QStringList{u"dev"_s, u"media"_s, u"empty"_s, u"general"_s};
        // Only the two "dev" programs, in list order, and only that one category.
        QTest::newRow("one category")
            << int(KitSelection::category) << u"dev"_s
            << QStringList{u"Git.Git"_s, u"Python.Python.3.12"_s} << QStringList{u"dev"_s};
        // The ticked programs come in list order, but their categories come in the state's
        // category order: the first ticked program is in "media", yet "dev" comes first.
        QTest::newRow("ticked") << int(KitSelection::ticked) << QString()
                                << QStringList{u"VideoLAN.VLC"_s, u"Python.Python.3.12"_s}
                                << QStringList{u"dev"_s, u"media"_s};
    }
    void selectionTakesProgramsAndTheirCategories()
    {
        QFETCH(int, kind);
        QFETCH(QString, category);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, categories);
        // A bare state with no data folder is enough, since kitOf only reads the in-memory
        // categories and apps.
        AppState state;
        for (const QString &id : {u"dev"_s, u"media"_s, u"empty"_s, u"general"_s})
            state.categories.append(std::make_shared<Category>(Category{id, id, u"folder"_s}));
        state.apps = {entry(u"Git.Git"_s, u"winget"_s, u"dev"_s, false),
                      entry(u"VideoLAN.VLC"_s, u"winget"_s, u"media"_s, true),
                      entry(u"Python.Python.3.12"_s, u"winget"_s, u"dev"_s, true),
                      entry(u"9WZDNCRFJ3Q2"_s, u"msstore"_s, u"general"_s, false)};
        // The category string is empty for the kinds that do not use it.
        const Kit kit = state.kitOf({KitSelection::Kind(kind), category});
        QCOMPARE(idsOf(kit), ids);
        QStringList categoryIds;
        for (const Category &c : kit.categories)
            categoryIds.append(c.id);
        QCOMPARE(categoryIds, categories);
    }

    // Real export files: every package with its id, source and version, in the file's order.
    void realExportFilesRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("winget");
        QTest::addColumn<int>("msstore");
        QTest::addColumn<QStringList>("first");   // id, source, version of the first package
        QTest::addColumn<QStringList>("firstMs"); // the same of the first msstore package
        QTest::addColumn<QStringList>("last");
        // Counts are per source: with 29 winget packages, index 29 is the first store package,
        // which the firstMs column describes.
        QTest::newRow("export-01, with versions")
            << u"export-01.json"_s << 29 << 5
            << QStringList{u"JGraph.Draw"_s, u"winget"_s, u"21.1.2"_s}
            << QStringList{u"9NBLGGH5Q5FV"_s, u"msstore"_s, u"2.14.91.0"_s}
            << QStringList{u"9P9TQF7MRM4R"_s, u"msstore"_s, u"1.2.0.0"_s};
        // An empty QString stands for an absent version, matching the value_or(QString()) in the
        // facts lambda.
        QTest::newRow("export-02, no versions")
            << u"export-02.json"_s << 22 << 4 << QStringList{u"7zip.7zip"_s, u"winget"_s, {}}
            << QStringList{u"9N7F2SM5D1LR"_s, u"msstore"_s, {}}
            << QStringList{u"9NTV2DZ11KD9"_s, u"msstore"_s, {}};
    }
    void realExportFilesRead()
    {
        QFETCH(QString, file);
        QFETCH(int, winget);
        QFETCH(int, msstore);
        QFETCH(QStringList, first);
        QFETCH(QStringList, firstMs);
        QFETCH(QStringList, last);
        // Real export files are read from disk as they are, not rebuilt here.
        const KitRead read = readKitFile(testData(file));
        QVERIFY2(read.kit, qPrintable(read.error));
        QCOMPARE(read.format, KitFormat::winget);
        const QList<KitProgram> &programs = read.kit->programs;
        // The program total is the two sources' package counts added, so no package is dropped or
        // doubled.
        QCOMPARE(programs.size(), winget + msstore);
        // Flattens a program to id, source and version, so one comparison covers all three.
        const auto facts = [](const KitProgram &program) {
            return QStringList{program.entry.id, program.entry.source,
                               program.version.value_or(QString())};
        };
        QCOMPARE(facts(programs.first()), first);
        // Indexing by the winget count picks the first program after every winget one.
        QCOMPARE(facts(programs[winget]), firstMs);
        QCOMPARE(facts(programs.last()), last);
        // Every program before index winget must be a winget one and every later one a store one,
        // so programs stay in the file's order, grouped by source.
        for (qsizetype i = 0; i < programs.size(); ++i) {
            QCOMPARE(programs[i].entry.source, i < winget ? u"winget"_s : u"msstore"_s);
            QCOMPARE(programs[i].entry.name, programs[i].entry.id); // named on import
            // Each imported program lands in "general", and no categories are made, since an
            // export carries none.
            QCOMPARE(programs[i].entry.category, u"general"_s);
        }
        QVERIFY(read.kit->categories.isEmpty());
    }

    // Our winget export: winget's keys in winget's order, the sources as winget names them, and
    // read back it is the same programs.
    void ourWingetExportReadsBackTheSame()
    {
        const KitRead ours = readKitFile(kitText());
        QVERIFY(ours.kit);
        // A fixed UTC time with milliseconds keeps CreationDate predictable.
        const QDateTime created(QDate(2026, 12, 15), QTime(21, 5, 7, 123), Qt::UTC);
        // The version is passed with a leading "v"; the expected WinGetVersion below has none, so
        // the export strips it.
        const QByteArray text = wingetExportText(*ours.kit, u"v1.9.25200"_s, created);

        const QJsonObject data = QJsonDocument::fromJson(text).object();
        // Exactly four top-level keys, no extra ones of this system's own.
        QCOMPARE(data.keys().size(), 4);
        QCOMPARE(data.value(u"$schema").toString(),
                 u"https://aka.ms/winget-packages.schema.2.0.json"_s);
        // UTC is written with a "-00:00" offset and milliseconds, as the expected string shows.
        QCOMPARE(data.value(u"CreationDate").toString(), u"2026-12-15T21:05:07.123-00:00"_s);
        QCOMPARE(data.value(u"WinGetVersion").toString(), u"1.9.25200"_s);
        // QJsonObject keeps its keys sorted, so key order can only be checked in the raw text, by
        // comparing the positions where the keys appear.
        QVERIFY(text.indexOf("\"$schema\"") < text.indexOf("\"CreationDate\""));
        QVERIFY(text.indexOf("\"Sources\"") < text.indexOf("\"WinGetVersion\""));
        // Two sources are expected, winget first and the store second, since the kit holds
        // programs of both.
        const QJsonArray sources = data.value(u"Sources").toArray();
        QCOMPARE(sources.size(), 2);
        const QJsonObject store = sources[1].toObject().value(u"SourceDetails").toObject();
        QCOMPARE(store.value(u"Name").toString(), u"msstore"_s);
        QCOMPARE(store.value(u"Identifier").toString(), u"StoreEdgeFD"_s);
        QCOMPARE(store.value(u"Type").toString(), u"Microsoft.Rest"_s);

        // The export must be readable by this system's own reader and be recognised as the winget
        // format.
        const KitRead back = readKitFile(text);
        QVERIFY2(back.kit, qPrintable(back.error));
        QCOMPARE(back.format, KitFormat::winget);
        QCOMPARE(idsOf(*back.kit), idsOf(*ours.kit));
        for (qsizetype i = 0; i < back.kit->programs.size(); ++i) {
            QCOMPARE(back.kit->programs[i].entry.source, ours.kit->programs[i].entry.source);
            // Read back, no program has a version.
            QCOMPARE(back.kit->programs[i].version, std::nullopt);
        }
    }

    // Damaged and foreign files are refused with a reason, never half read.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // Each reason is a substring, since refusedFiles checks only that the error contains it.
        QTest::newRow("empty file") << QByteArray() << u"not valid JSON"_s;
        // The first half of the kit file breaks off mid-JSON and must fail as a parse error, not
        // be half read.
        QTest::newRow("cut short") << kitText().left(kitText().size() / 2) << u"not valid JSON"_s;
        QTest::newRow("an array") << QByteArray("[]") << u"not a JSON object"_s;
        // A list file has its own version keys but neither kitVersion nor Sources, so it matches
        // neither format.
        QTest::newRow("a list file")
            << QByteArray(R"({"version": 2, "catalogVersion": 1, "categories": [], "apps": []})")
            << u"neither a Tolvane kit nor a winget export"_s;
        // kitVersion 2 is above what the reader accepts, and the message names the number it
        // found.
        QTest::newRow("newer kit")
            << QByteArray(R"({"kitVersion": 2, "categories": [], "apps": []})")
            << u"newer version (2)"_s;
        // A version written as text is refused, not converted.
        QTest::newRow("version as text")
            << QByteArray(R"({"kitVersion": "1", "categories": [], "apps": []})")
            << u"\"kitVersion\" is not a whole number"_s;
        QTest::newRow("no apps") << QByteArray(R"({"kitVersion": 1, "categories": []})")
                                 << u"\"apps\" is missing or not a list"_s;
        // Elements are counted from 1, so the first element is "element 1".
        QTest::newRow("program without id")
            << QByteArray(R"({"kitVersion": 1, "categories": [], "apps": [{"name": "X"}]})")
            << u"\"apps\" element 1"_s;
        QTest::newRow("empty id") << QByteArray(
            R"({"kitVersion": 1, "categories": [], "apps": [{"id": " "}]})")
                                  << u"\"apps\" element 1 has an empty id"_s;
        // The first program is valid, so the error points at element 2, where "selected" is text
        // instead of true or false.
        QTest::newRow("ticked as text") << QByteArray(R"({"kitVersion": 1, "categories": [],
                              "apps": [{"id": "A.B"}, {"id": "C.D", "selected": "yes"}]})")
                                        << u"\"apps\" element 2"_s;
        // A file with Sources but another $schema is refused on the schema alone.
        QTest::newRow("another schema")
            << QByteArray("{\"$schema\": \"https://aka.ms/configuration-dsc-schema/0.2\", "
                          "\"Sources\": []}")
            << u"packages schema"_s;
        QTest::newRow("no sources")
            << QByteArray("{\"$schema\": \"https://aka.ms/winget-packages.schema.2.0.json\"}")
            << u"\"Sources\" is missing"_s;
        // An empty Name counts as no name at all.
        QTest::newRow("source without a name")
            << QByteArray(R"({"Sources": [{"Packages": [{"PackageIdentifier": "A.B"}],
                                           "SourceDetails": {"Name": ""}}]})")
            << u"source 1 has no \"SourceDetails\" with a \"Name\""_s;
        // Both source and package are counted from 1 in the message.
        QTest::newRow("package without id")
            << QByteArray(R"({"Sources": [{"Packages": [{"PackageIdentifier": "A.B"},
                                                         {"Version": "1.0"}],
                                           "SourceDetails": {"Name": "winget"}}]})")
            << u"source 1 package 2 has no \"PackageIdentifier\""_s;
        // A numeric Version is refused, not turned into text.
        QTest::newRow("version as number")
            << QByteArray(R"({"Sources": [{"Packages": [{"PackageIdentifier": "A.B",
                                                          "Version": 2}],
                                           "SourceDetails": {"Name": "winget"}}]})")
            << u"\"Version\" is not a text"_s;
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        const KitRead read = readKitFile(text);
        // On refusal the kit must be absent entirely, so no caller can use part of a damaged file.
        QVERIFY(!read.kit);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    }

    // Files that hold no programs are kits without programs, not errors.
    void emptySourcesGiveAnEmptyKit()
    {
        // Three empty inputs: an export with no sources, a source with no packages and a kit with
        // no apps. Each must give a kit with zero programs.
        for (const QByteArray &text :
             {QByteArray("{\"$schema\": \"https://aka.ms/winget-packages.schema.2.0.json\", "
                         "\"Sources\": []}"),
              QByteArray(R"({"Sources": [{"Packages": [], "SourceDetails": {"Name": "winget"}}]})"),
              QByteArray(R"({"kitVersion": 1, "categories": [], "apps": []})")}) {
            const KitRead read = readKitFile(text);
            QVERIFY2(read.kit, qPrintable(read.error));
            QVERIFY(read.kit->programs.isEmpty());
        }
    }
};

// These tests need no GUI, so no widgets application is created.
QTEST_GUILESS_MAIN(TestKitFile)
#include "tst_kit_file.moc"
