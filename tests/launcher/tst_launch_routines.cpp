/*
 * Table-driven checks of the launcher's text helpers. Each `_data` slot fills a QTest table that
 * its partner slot runs row by row. `norm` reduces a product name to lowercase words, `ver` picks
 * the first major.minor pair, `cleanPath` cuts a registry value down to a bare path, and
 * `isUninstaller` judges an executable path. `exists` must accept an existing file and refuse a
 * folder, a missing path and an empty string. The helpers are free functions, and no state is
 * shared between rows.
 */
#include "launcher/launch_routines.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

class TestLaunchRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalisesNames_data();
    void normalisesNames();

    void findsMajorMinor_data();
    void findsMajorMinor();

    void cleansRegistryPaths_data();
    void cleansRegistryPaths();

    void recognisesUninstallers_data();
    void recognisesUninstallers();

    void existsOnlyForFiles();
};

void TestLaunchRoutines::normalisesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Digits, parenthesised text and punctuation all go, so the "7" and "24.08" vanish and only
    // "zip" is left.
    QTest::newRow("version and arch") << u"7-Zip 24.08 (x64)"_s << u"zip"_s;
    QTest::newRow("bitness words") << u"Python 3.12.1 (64-bit)"_s << u"python"_s;
    QTest::newRow("bare 64-bit word") << u"64-bit Tool"_s << u"tool"_s;
    // Only a whole "x64" word is dropped: inside a word its digits are removed and act as a
    // separator, so "x64dbg" becomes "x dbg".
    QTest::newRow("x64 inside a word stays") << u"x64dbg"_s << u"x dbg"_s;
    QTest::newRow("version word") << u"Version Control 2"_s << u"control"_s;
    QTest::newRow("several parentheses") << u"Foo (a) Bar (b)"_s << u"foo bar"_s;
    QTest::newRow("punctuation") << u"Notepad++"_s << u"notepad"_s;
    QTest::newRow("dots split words") << u"Node.js"_s << u"node js"_s;
    // An accented letter is dropped rather than kept or folded, so "Café" keeps only "caf".
    QTest::newRow("accents separate") << u"Café Pro"_s << u"caf pro"_s;
    // Hebrew letters survive while other non-Latin scripts are removed. Only the digits and the
    // dot of "1.0" disappear from this row.
    QTest::newRow("hebrew kept") << u"תוכנה חדשה 1.0"_s << u"תוכנה חדשה"_s;
    QTest::newRow("other scripts dropped") << u"移除LINE"_s << u"line"_s;
    // When nothing is left the result is empty, which QCOMPARE treats as equal to the null QString
    // given here.
    QTest::newRow("only digits") << u"123"_s << QString();
}

void TestLaunchRoutines::normalisesNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(norm(name), expected);
}

void TestLaunchRoutines::findsMajorMinor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::newRow("three parts") << u"Python 3.12.1"_s << u"3.12"_s;
    // Only the first pair counts, so "5.6" later in the text is ignored.
    QTest::newRow("first of two") << u"Foo 2024.1 build 5.6"_s << u"2024.1"_s;
    // The number must stand on its own: "v3.12" is glued to a letter and yields nothing.
    QTest::newRow("joined to a letter") << u"Foo v3.12"_s << QString();
    QTest::newRow("no minor") << u"Office 365"_s << QString();
}

void TestLaunchRoutines::findsMajorMinor()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // `ver` returns an optional, and `value_or` turns "none" into an empty string so those rows
    // compare against QString().
    QCOMPARE(ver(text).value_or(QString()), expected);
}

void TestLaunchRoutines::cleansRegistryPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The quoted part is taken and the ",0" icon index after it is dropped.
    QTest::newRow("quoted with index")
        << uR"("C:\Program Files\Foo\foo.exe",0)"_s << uR"(C:\Program Files\Foo\foo.exe)"_s;
    QTest::newRow("quoted with arguments")
        << uR"(  "C:\a b\c.exe" --flag )"_s << uR"(C:\a b\c.exe)"_s;
    // Without quotes, everything from the comma is dropped, a negative index included.
    QTest::newRow("bare with negative index") << uR"(C:\x\foo.exe, -101)"_s << uR"(C:\x\foo.exe)"_s;
    QTest::newRow("stray quote") << uR"(C:\a\b.exe")"_s << uR"(C:\a\b.exe)"_s;
    // An unmatched quote is still removed, whether it is leading or trailing.
    QTest::newRow("unterminated quote") << uR"("C:\u.exe)"_s << uR"(C:\u.exe)"_s;
    QTest::newRow("empty quotes") << uR"("")"_s << QString();
}

void TestLaunchRoutines::cleansRegistryPaths()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(cleanPath(text), expected);
}

void TestLaunchRoutines::recognisesUninstallers_data()
{
    QTest::addColumn<QString>("path");
    // When true, the program's own names contain "uninst", which turns off the substring rule but
    // not the name rules.
    QTest::addColumn<bool>("programNamesHoldUninst");
    QTest::addColumn<bool>("expected");
    QTest::newRow("inno") << uR"(C:\Foo\unins000.exe)"_s << false << true;
    // Forward slashes and letter case do not change the verdict.
    QTest::newRow("slashes, any case") << u"/drive/C/Foo/Uninstall.EXE"_s << false << true;
    QTest::newRow("setup prefix") << uR"(C:\Foo\setup_x64.exe)"_s << false << true;
    QTest::newRow("installer suffix") << uR"(C:\Foo\FooInstaller.exe)"_s << false << true;
    QTest::newRow("update") << uR"(C:\Squirrel\Update.exe)"_s << false << true;
    QTest::newRow("program") << uR"(C:\Foo\foo.exe)"_s << false << false;
    QTest::newRow("not an executable") << uR"(C:\Foo\uninstall.dat)"_s << false << false;
    // Only the file name is judged, so a folder called "setup" does not matter.
    QTest::newRow("folder named like one") << uR"(C:\setup\foo.exe)"_s << false << false;
    // "uninst" anywhere in an executable's name, unless the program itself uninstalls.
    QTest::newRow("uninst inside") << uR"(C:\LINE\LineUnInst.exe)"_s << false << true;
    QTest::newRow("uninst inside, uninstaller utility")
        << uR"(C:\IObit\IObitUninstaler.exe)"_s << true << false;
    QTest::newRow("named rule still holds for a utility")
        << uR"(C:\IObit\unins000.exe)"_s << true << true;
}

void TestLaunchRoutines::recognisesUninstallers()
{
    QFETCH(QString, path);
    QFETCH(bool, programNamesHoldUninst);
    QFETCH(bool, expected);
    QCOMPARE(isUninstaller(path, programNamesHoldUninst), expected);
}

void TestLaunchRoutines::existsOnlyForFiles()
{
    QTemporaryDir dir;
    // Opening for writing creates the empty file; the temporary folder and its contents are
    // removed when `dir` goes out of scope.
    QFile file(dir.filePath(u"tool.exe"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(exists(file.fileName()));
    QVERIFY(!exists(dir.path()));
    QVERIFY(!exists(dir.filePath(u"missing.exe"_s)));
    QVERIFY(!exists(QString()));
}

QTEST_GUILESS_MAIN(TestLaunchRoutines)
#include "tst_launch_routines.moc"
