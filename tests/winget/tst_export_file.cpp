// The export-file reader: the real captures, a table of forms, and every damaged copy of a small
// file.
#include "samples.h"

#include "winget/export_file.h"

#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Renders each package as "id | source | version | name", one line per package, with "(none)" for
// an absent version. An empty list joins to an empty string, which the rows below write as
// QString() to mean that nothing was read.
QString describe(const QList<InstalledPkg> &packages)
{
    QStringList lines;
    for (const InstalledPkg &package : packages) {
        lines.append(package.id + u" | "_s + package.source + u" | "_s
                     + package.version.value_or(u"(none)"_s) + u" | "_s + package.name);
    }
    return lines.join(u'\n');
}

const QByteArray kSample
    = R"({"$schema":"s","Sources":[{"Packages":[{"PackageIdentifier":"A.B","Version":"1.0"},)"
      R"({"Version":"2","PackageIdentifier":"\u05d0.C"},{"PackageIdentifier":"D"}],)"
      R"("SourceDetails":{"Argument":"x","Name":"winget","Type":"t"}},)"
      "\r\n\t"
      R"({"SourceDetails":{"Name":"msstore"},"Packages":[{"PackageIdentifier":"9N"}]}],)"
      R"("WinGetVersion":"1.9"})";

} // namespace

class TestExportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names a captured export, the number of packages expected from it, how many of those
    // come from the msstore source, and the first package as describe writes it.
    void samples_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("packages");
        QTest::addColumn<int>("msstore");
        QTest::addColumn<QString>("first");

        QTest::newRow("export-01")
            << u"export-01.json"_s << 34 << 5 << u"JGraph.Draw | winget | 21.1.2 | JGraph.Draw"_s;
        QTest::newRow("export-02")
            << u"export-02.json"_s << 26 << 4 << u"7zip.7zip | winget | (none) | 7zip.7zip"_s;
    }
    void samples()
    {
        QFETCH(QString, sample);
        QFETCH(int, packages);
        QFETCH(int, msstore);
        QFETCH(QString, first);

        const QList<InstalledPkg> read = readExportDocument(readSample(sample));
        QCOMPARE(read.size(), packages);
        QCOMPARE(std::count_if(read.cbegin(), read.cend(),
                               [](const InstalledPkg &p) { return p.source == u"msstore"; }),
                 msstore);
        // mid(0, 1) gives an empty list when nothing was read, so an empty result fails the
        // comparison instead of indexing past the end.
        QCOMPARE(describe(read.mid(0, 1)), first);
    }

    // Each row pairs raw bytes with the expected describe output; an empty string means the reader
    // is expected to return no packages.
    void forms_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("packages");

        QTest::newRow("sample") << kSample
                                << u"A.B | winget | 1.0 | A.B\n"
                                   u"א.C | winget | 2 | א.C\n"
                                   u"D | winget | (none) | D\n"
                                   u"9N | msstore | (none) | 9N"_s;
        QTest::newRow("no sources") << QByteArray(R"({"WinGetVersion":"1"})") << QString();
        QTest::newRow("null sources") << QByteArray(R"({"Sources":null})") << QString();
        // With no SourceDetails at all, the source is expected to read as "winget".
        QTest::newRow("no details")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << u"a | winget | (none) | a"_s;
        // A details object without Name also falls back to "winget". The "null source name" row
        // differs: there a Name that is present but null gives an empty source.
        QTest::newRow("details without a name")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":{"Type":"t"}}]})")
            << u"a | winget | (none) | a"_s;
        // Of three packages, one is kept. An empty id and a missing id both drop their package,
        // while an empty version keeps the package and reads as no version.
        QTest::newRow("empty id and version")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":""},)"
                          R"({"PackageIdentifier":"a","Version":""},{"Version":"3"}]}]})")
            << u"a | winget | (none) | a"_s;
        // Ids that differ only in case are both kept, in order. readExportDocument is expected to
        // keep their case, unlike the lower-cased ids seen in fileToInfo.
        QTest::newRow("the same id twice")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":"1"},)"
                          R"({"PackageIdentifier":"A","Version":"2"}]}]})")
            << u"a | winget | 1 | a\nA | winget | 2 | A"_s;
        // Members the reader does not know are passed over, at any depth and of any type; Name in
        // the details still sets the source to "s".
        QTest::newRow("unknown members")
            << QByteArray(R"({"x":[1,{"y":null}],"Sources":[{"z":true,"Packages":[)"
                          R"({"PackageIdentifier":"a","Scope":{"k":[]}}],"SourceDetails":)"
                          R"({"Argument":-1,"Name":"s"}}]})")
            << u"a | s | (none) | a"_s;
        // A number too large for a 64-bit integer elsewhere in the document must not make the
        // reader reject the whole document.
        QTest::newRow("a number beyond 64 bits")
            << QByteArray(R"({"x":123456789012345678901234567890,)"
                          R"("Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << u"a | winget | (none) | a"_s;
        // A single UTF-8 byte-order mark before the object is accepted, while the next row's
        // second mark makes the document give nothing.
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF"
                   + QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << u"a | winget | (none) | a"_s;

        QTest::newRow("two byte-order marks")
            << "\xEF\xBB\xBF\xEF\xBB\xBF"
                   + QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << QString();
        QTest::newRow("not an object") << QByteArray("[]") << QString();
        // Dropping only the final closing brace yields nothing. A document that does not parse
        // gives no packages, even after complete packages have already gone by.
        QTest::newRow("truncated") << kSample.left(kSample.size() - 1) << QString();
        // A numeric id or version is expected as its decimal text, "12" here and "1.5" in the next
        // row.
        QTest::newRow("numeric id")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":12}]}]})")
            << u"12 | winget | (none) | 12"_s;
        QTest::newRow("numeric version")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":1.5}]}]})")
            << u"a | winget | 1.5 | a"_s;
        QTest::newRow("null version") << QByteArray(
            R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":null}]}]})")
                                      << u"a | winget | (none) | a"_s;
        QTest::newRow("null source name")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":{"Name":null}}]})")
            << u"a |  | (none) | a"_s;
        QTest::newRow("details as text")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":"d"}]})")
            << u"a | winget | (none) | a"_s;
        // A package entry that is not an object is skipped without losing its neighbours.
        QTest::newRow("package not an object")
            << QByteArray(R"({"Sources":[{"Packages":["a",{"PackageIdentifier":"b"}]}]})")
            << u"b | winget | (none) | b"_s;
        // Sources must be an array; an object in its place gives nothing, even though it holds a
        // valid Packages list.
        QTest::newRow("sources as object")
            << QByteArray(R"({"Sources":{"Packages":[{"PackageIdentifier":"a"}]}})") << QString();
        // With a duplicated key the later value wins, so the package reads as "b".
        QTest::newRow("id twice") << QByteArray(
            R"({"Sources":[{"Packages":[{"PackageIdentifier":"a",)"
            R"("PackageIdentifier":"b"}]}]})")
                                  << u"b | winget | (none) | b"_s;
    }
    void forms()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, packages);

        QCOMPARE(describe(readExportDocument(text)), packages);
    }

    // Every proper prefix of an export file has no packages. With any one byte removed or
    // replaced, a text that is no JSON object has none either, and one that is holds at most the
    // file's packages, each with an id that is its name and a version that is never empty.
    void damagedCopies()
    {
        // Bytes put in place of each original byte: JSON punctuation, a blank, characters that can
        // start or sit inside a literal or a number, and 0x80, which is not valid UTF-8 on its
        // own.
        static const char replacements[]
            = {'"', '\\', '{', '}', '[', ']', ',', ':', ' ', 'x', '0', '-', 'n', 't', '\x80'};
        // Four packages, the upper bound every damaged copy must respect.
        const qsizetype samplePackages = readExportDocument(kSample).size();
        // QJsonDocument::fromJson judges what is still a JSON object, and the reader's output is
        // checked against it. The converse is not asserted, since damage can also drop packages
        // from a valid object.
        const auto check = [&](const QByteArray &text) {
            const QList<InstalledPkg> packages = readExportDocument(text);
            if (!QJsonDocument::fromJson(text).isObject())
                QVERIFY2(packages.isEmpty(), text.constData());
            QVERIFY2(packages.size() <= samplePackages, text.constData());
            for (const InstalledPkg &package : packages) {
                QVERIFY2(!package.id.isEmpty() && package.name == package.id, text.constData());
                // version is optional: an absent version passes, while a present empty string
                // fails.
                QVERIFY2(package.version != u""_s, text.constData());
            }
        };
        // i runs from 0 to size - 1, so the prefixes go from the empty text up to the file short
        // of its last byte. Each position is also removed once and overwritten by each of the 15
        // replacements.
        for (qsizetype i = 0; i < kSample.size(); ++i) {
            QVERIFY2(readExportDocument(kSample.left(i)).isEmpty(), kSample.left(i).constData());
            // remove works in place, so it runs on a fresh copy and kSample stays intact for the
            // next position.
            check(QByteArray(kSample).remove(i, 1));
            for (const char replacement : replacements) {
                QByteArray changed = kSample;
                changed[i] = replacement;
                check(changed);
            }
        }
    }

    void fileToInfo()
    {
        // QTemporaryDir deletes the directory and the file when the test returns; close() flushes
        // the bytes before readExportFile opens the file.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"export.json"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(kSample);
        out.close();

        InstalledInfo info;
        // An id added beforehand shows that reading appends to what info already holds.
        info.addId(u"z"_s);
        readExportFile(file, info);
        // Ids come out lower-cased and in document order after "z", with msstore's "9N" as "9n";
        // the Hebrew letter has no case and is unchanged.
        QCOMPARE(info.ids, QStringList({u"z"_s, u"a.b"_s, u"א.c"_s, u"d"_s, u"9n"_s}));
        // Lookups here and below use other cases than the stored ids and still match.
        QCOMPARE(info.versionOf(u"A.B"_s), u"1.0"_s);
        QCOMPARE(info.versionOf(u"d"_s), std::nullopt);
        QVERIFY(info.has(u"D"_s));
        // Four packages against five ids: the id added by addId counts in ids but not in packages.
        QCOMPARE(info.packages.size(), 4);

        // A missing file adds nothing.
        readExportFile(dir.filePath(u"missing.json"_s), info);
        QCOMPARE(info.packages.size(), 4);
    }
};

// A Q_OBJECT class in a .cpp needs its generated moc file included at the end; QTEST_GUILESS_MAIN
// runs the slots with a core application only.
QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_export_file.moc"
