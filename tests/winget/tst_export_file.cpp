// The export file read straight from its bytes against QJsonDocument: the real captures and a
// table of forms read the same both ways, and what the direct reader does not take is left to
// the general one.
#include "samples.h"

#include "winget/export_file.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

QString describe(const QList<InstalledPkg> &packages)
{
    QStringList lines;
    for (const InstalledPkg &package : packages) {
        lines.append(package.id + u" | "_s + package.source + u" | "_s
                     + package.version.value_or(u"(none)"_s) + u" | "_s + package.name);
    }
    return lines.join(u'\n');
}

// The packages of `text` as readExportFile takes them.
QList<InstalledPkg> read(const QByteArray &text)
{
    std::optional<QList<InstalledPkg>> packages = readWellFormedExport(text);
    return packages ? *packages : readExportDocument(text);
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

        const QByteArray text = readSample(sample);
        const std::optional<QList<InstalledPkg>> direct = readWellFormedExport(text);
        QVERIFY(direct);
        QCOMPARE(describe(*direct), describe(readExportDocument(text)));
        QCOMPARE(direct->size(), packages);
        QCOMPARE(std::count_if(direct->cbegin(), direct->cend(),
                               [](const InstalledPkg &p) { return p.source == u"msstore"; }),
                 msstore);
        QCOMPARE(describe(direct->mid(0, 1)), first);
    }

    void sameAsGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("direct"); // read by the direct reader
        QTest::addColumn<QString>("packages");

        QTest::newRow("sample") << kSample << true
                                << u"A.B | winget | 1.0 | A.B\n"
                                   u"א.C | winget | 2 | א.C\n"
                                   u"D | winget | (none) | D\n"
                                   u"9N | msstore | (none) | 9N"_s;
        QTest::newRow("no sources") << QByteArray(R"({"WinGetVersion":"1"})") << true << QString();
        QTest::newRow("null sources") << QByteArray(R"({"Sources":null})") << true << QString();
        QTest::newRow("no details")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})") << true
            << u"a | winget | (none) | a"_s;
        QTest::newRow("details without a name")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":{"Type":"t"}}]})")
            << true << u"a | winget | (none) | a"_s;
        QTest::newRow("empty id and version")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":""},)"
                          R"({"PackageIdentifier":"a","Version":""},{"Version":"3"}]}]})")
            << true << u"a | winget | (none) | a"_s;
        QTest::newRow("the same id twice")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":"1"},)"
                          R"({"PackageIdentifier":"A","Version":"2"}]}]})")
            << true << u"a | winget | 1 | a\nA | winget | 2 | A"_s;
        QTest::newRow("unknown members")
            << QByteArray(R"({"x":[1,{"y":null}],"Sources":[{"z":true,"Packages":[)"
                          R"({"PackageIdentifier":"a","Scope":{"k":[]}}],"SourceDetails":)"
                          R"({"Argument":-1,"Name":"s"}}]})")
            << true << u"a | s | (none) | a"_s;
        QTest::newRow("a number beyond 64 bits")
            << QByteArray(R"({"x":123456789012345678901234567890,)"
                          R"("Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << false << u"a | winget | (none) | a"_s;
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF"
                   + QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << true << u"a | winget | (none) | a"_s;

        // Left to the general reader.
        QTest::newRow("two byte-order marks")
            << "\xEF\xBB\xBF\xEF\xBB\xBF"
                   + QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}]}]})")
            << false << QString();
        QTest::newRow("not an object") << QByteArray("[]") << false << QString();
        QTest::newRow("truncated") << kSample.left(kSample.size() - 1) << false << QString();
        QTest::newRow("numeric id")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":12}]}]})") << false
            << u"12 | winget | (none) | 12"_s;
        QTest::newRow("numeric version")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":1.5}]}]})")
            << false << u"a | winget | 1.5 | a"_s;
        QTest::newRow("null version") << QByteArray(
            R"({"Sources":[{"Packages":[{"PackageIdentifier":"a","Version":null}]}]})")
                                      << false << u"a | winget | (none) | a"_s;
        QTest::newRow("null source name")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":{"Name":null}}]})")
            << false << u"a |  | (none) | a"_s;
        QTest::newRow("details as text")
            << QByteArray(R"({"Sources":[{"Packages":[{"PackageIdentifier":"a"}],)"
                          R"("SourceDetails":"d"}]})")
            << false << u"a | winget | (none) | a"_s;
        QTest::newRow("package not an object")
            << QByteArray(R"({"Sources":[{"Packages":["a",{"PackageIdentifier":"b"}]}]})") << false
            << u"b | winget | (none) | b"_s;
        QTest::newRow("sources as object")
            << QByteArray(R"({"Sources":{"Packages":[{"PackageIdentifier":"a"}]}})") << false
            << QString();
        QTest::newRow("id twice") << QByteArray(
            R"({"Sources":[{"Packages":[{"PackageIdentifier":"a",)"
            R"("PackageIdentifier":"b"}]}]})")
                                  << false << u"b | winget | (none) | b"_s;
    }
    void sameAsGeneralReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, direct);
        QFETCH(QString, packages);

        QCOMPARE(readWellFormedExport(text).has_value(), direct);
        QCOMPARE(describe(read(text)), packages);
        QCOMPARE(describe(read(text)), describe(readExportDocument(text)));
    }

    // Every proper prefix of an export file, and the file with any one byte removed or
    // replaced, reads as the general reader reads it.
    void damagedCopiesReadAsGeneralReader()
    {
        static const char replacements[]
            = {'"', '\\', '{', '}', '[', ']', ',', ':', ' ', 'x', '0', '-', 'n', 't', '\x80'};
        const auto check = [](const QByteArray &text) {
            QCOMPARE(describe(read(text)), describe(readExportDocument(text)));
        };
        for (qsizetype i = 0; i < kSample.size(); ++i) {
            QVERIFY(!readWellFormedExport(kSample.left(i)));
            check(kSample.left(i));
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
        QTemporaryDir dir;
        const QString file = dir.filePath(u"export.json"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(kSample);
        out.close();

        InstalledInfo info;
        info.addId(u"z"_s);
        readExportFile(file, info);
        QCOMPARE(info.ids, QStringList({u"z"_s, u"a.b"_s, u"א.c"_s, u"d"_s, u"9n"_s}));
        QCOMPARE(info.versionOf(u"A.B"_s), u"1.0"_s);
        QCOMPARE(info.versionOf(u"d"_s), std::nullopt);
        QVERIFY(info.has(u"D"_s));
        QCOMPARE(info.packages.size(), 4);

        // A missing file adds nothing.
        readExportFile(dir.filePath(u"missing.json"_s), info);
        QCOMPARE(info.packages.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_export_file.moc"
