/*
 * Checks splitUninstallCommand against a table of raw uninstall command lines and the string lists
 * they should split into, program first. The rows expect this behaviour: a quoted program is taken
 * exactly as found. An unquoted program ends right after the first ".exe" that ends a word, in any
 * letter case, or otherwise at the first space. Arguments are split on blanks and tabs, quotes
 * join text, and an unclosed quote runs to the end of the line. splits_data fills the table and
 * splits runs once per row.
 */
#include "uninstaller/split_uninstall_command.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

// QtTest treats each private slot as a test, and pairs splits with splits_data through the _data
// suffix.
class TestSplitCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data()
    {
        // These column names and types must match the QFETCH calls in splits(), or fetching fails
        // when the test runs.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected"); // program first

        // The cases the uninstaller must get right.
        QTest::newRow("quoted path, blanks around the line")
            << u"  \"C:\\Program Files\\Foo\\uninst.exe\" /S  "_s
            << QStringList{u"C:\\Program Files\\Foo\\uninst.exe"_s, u"/S"_s};
        // A closing quote ends the program even without a following blank.
        QTest::newRow("argument right after the closing quote")
            << u"\"C:\\Foo\\un.exe\"/S"_s << QStringList{u"C:\\Foo\\un.exe"_s, u"/S"_s};
        // The blanks inside this path are kept because the first ".exe" marks where the program
        // ends.
        QTest::newRow("unquoted path with blanks up to .exe")
            << u"C:\\Program Files (x86)\\Foo\\unins000.exe /SILENT"_s
            << QStringList{u"C:\\Program Files (x86)\\Foo\\unins000.exe"_s, u"/SILENT"_s};
        QTest::newRow(".EXE in capitals") << u"C:\\FOO\\SETUP.EXE -uninstall"_s
                                          << QStringList{u"C:\\FOO\\SETUP.EXE"_s, u"-uninstall"_s};
        // "MsiExec.exe" ends the program, so "/X{...}" stays one argument.
        QTest::newRow("MsiExec /X joined to the product code")
            << u"MsiExec.exe /X{23170F69-40C1-2702-2408-000001000000}"_s
            << QStringList{u"MsiExec.exe"_s, u"/X{23170F69-40C1-2702-2408-000001000000}"_s};
        // With no ".exe" in the line, the first space ends the program.
        QTest::newRow("no .exe: program ends at the first space")
            << u"C:\\Tools\\remover --all --quiet"_s
            << QStringList{u"C:\\Tools\\remover"_s, u"--all"_s, u"--quiet"_s};
        // The unclosed quote swallows the blank and "/S", so the result has a single element.
        QTest::newRow("opening quote never closed")
            << u"\"C:\\Foo\\un.exe /S"_s << QStringList{u"C:\\Foo\\un.exe /S"_s};
        // The quotes are removed but the argument is not broken at the blank inside them, giving
        // "/D=C:\Program Files\Foo".
        QTest::newRow("quotes inside an argument join it")
            << u"C:\\Foo\\un.exe /D=\"C:\\Program Files\\Foo\""_s
            << QStringList{u"C:\\Foo\\un.exe"_s, u"/D=C:\\Program Files\\Foo"_s};
        // An empty quoted pair yields an empty element, unlike runs of blanks.
        QTest::newRow("a pair of quotes is an empty argument")
            << u"C:\\Foo\\un.exe \"\" /x"_s
            << QStringList{u"C:\\Foo\\un.exe"_s, QString(), u"/x"_s};
        QTest::newRow("runs of blanks and tabs give no empty arguments")
            << u"C:\\Foo\\un.exe   /a\t/b"_s << QStringList{u"C:\\Foo\\un.exe"_s, u"/a"_s, u"/b"_s};
        // The backslash after "Apps.exe" counts as the end of a word, so the program is
        // "C:\Apps.exe" and "\tool.exe" becomes an argument.
        QTest::newRow("first .exe ends the program even inside a folder name")
            << u"C:\\Apps.exe\\tool.exe /x"_s
            << QStringList{u"C:\\Apps.exe"_s, u"\\tool.exe"_s, u"/x"_s};
        // Empty, blank-only and whitespace-only lines all give an empty list, not a list holding
        // one empty program.
        QTest::newRow("only blanks") << u"   "_s << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("only a tab and a line break") << u"\t\r\n"_s << QStringList{};

        // .exe must end a word; the program then ends at the first space (not a tab).
        QTest::newRow(".exec is not .exe")
            << u"C:\\x.exec\\run --go"_s << QStringList{u"C:\\x.exec\\run"_s, u"--go"_s};
        // ".exec" is skipped, and the later "un.exe" ends the program, so the blank before "b"
        // stays inside it.
        QTest::newRow(".exec before a later .exe")
            << u"C:\\a.exec b\\un.exe /S"_s << QStringList{u"C:\\a.exec b\\un.exe"_s, u"/S"_s};
        // With no ".exe", only a space ends the program, so the tab stays and the program is
        // "remover\t--all".
        QTest::newRow("a tab does not end an unquoted program")
            << u"remover\t--all now"_s << QStringList{u"remover\t--all"_s, u"now"_s};
        QTest::newRow("no blank at all") << u"remover"_s << QStringList{u"remover"_s};
        // The quote after ".exe" ends the program and is then dropped from "/S".
        QTest::newRow(".exe followed by a quote")
            << u"C:\\un.exe\"/S\""_s << QStringList{u"C:\\un.exe"_s, u"/S"_s};
        // Quotes only count at the start of the program, so one inside an unquoted path is kept as
        // a character.
        QTest::newRow("quotes kept inside an unquoted program")
            << u"C:\\My\"Dir\\un.exe /S"_s << QStringList{u"C:\\My\"Dir\\un.exe"_s, u"/S"_s};
        // A quoted program is not trimmed.
        QTest::newRow("quoted program kept as found, blanks inside")
            << u"\" C:\\Foo\\un.exe \" /S"_s << QStringList{u" C:\\Foo\\un.exe "_s, u"/S"_s};
        // An empty quoted program still takes first place, as an empty string.
        QTest::newRow("empty quoted program") << u"\"\" /S"_s << QStringList{QString(), u"/S"_s};
        QTest::newRow("lone quote") << u"\""_s << QStringList{QString()};
        QTest::newRow("lone quote in the arguments runs to the end")
            << u"C:\\un.exe /a \"b c /d"_s << QStringList{u"C:\\un.exe"_s, u"/a"_s, u"b c /d"_s};
        // Backslash escapes nothing: the second quote closes "a\", and the last quote is unclosed
        // and adds nothing to "b".
        QTest::newRow("backslash before a quote is a plain character")
            << u"C:\\un.exe \"a\\\" b\""_s << QStringList{u"C:\\un.exe"_s, u"a\\"_s, u"b"_s};
        QTest::newRow("quoted tab stays in the argument")
            << u"C:\\un.exe \"a\tb\""_s << QStringList{u"C:\\un.exe"_s, u"a\tb"_s};
        // A trailing empty pair still adds an empty element.
        QTest::newRow("trailing empty quotes")
            << u"C:\\un.exe /a \"\""_s << QStringList{u"C:\\un.exe"_s, u"/a"_s, QString()};

        // Uninstall strings as real machines register them.
        QTest::newRow("NSIS, quoted")
            << u"\"C:\\Program Files\\Notepad++\\uninstall.exe\""_s
            << QStringList{u"C:\\Program Files\\Notepad++\\uninstall.exe"_s};
        QTest::newRow("Inno, quoted with its own switch")
            << u"\"C:\\Program Files\\Git\\unins000.exe\" /SILENT"_s
            << QStringList{u"C:\\Program Files\\Git\\unins000.exe"_s, u"/SILENT"_s};
        QTest::newRow("MsiExec /I with a lower-case code")
            << u"MsiExec.exe /I{f2b3e9a1-0000-4c4a-9a6b-1234567890ab}"_s
            << QStringList{u"MsiExec.exe"_s, u"/I{f2b3e9a1-0000-4c4a-9a6b-1234567890ab}"_s};
        QTest::newRow("MsiExec, code as its own argument")
            << u"MsiExec.exe /X {23170F69-40C1-2702-2408-000001000000} /qn"_s
            << QStringList{u"MsiExec.exe"_s, u"/X"_s, u"{23170F69-40C1-2702-2408-000001000000}"_s,
                           u"/qn"_s};
        // A comma does not split arguments.
        QTest::newRow("rundll32 with a comma argument")
            << u"C:\\Windows\\system32\\rundll32.exe dfshim.dll,ShArpMaintain App.application"_s
            << QStringList{u"C:\\Windows\\system32\\rundll32.exe"_s, u"dfshim.dll,ShArpMaintain"_s,
                           u"App.application"_s};
        QTest::newRow("Squirrel updater, quoted argument after a switch")
            << u"\"C:\\Users\\u\\AppData\\Local\\Discord\\Update.exe\" --uninstall"_s
            << QStringList{u"C:\\Users\\u\\AppData\\Local\\Discord\\Update.exe"_s,
                           u"--uninstall"_s};
        QTest::newRow("Chrome's setup with quoted flags")
            << u"\"C:\\Program Files\\Google\\Chrome\\Application\\120.0.6099.130\\Installer\\setup.exe\" --uninstall --channel=stable --system-level --verbose-logging"_s
            << QStringList{
                   u"C:\\Program Files\\Google\\Chrome\\Application\\120.0.6099.130\\Installer\\setup.exe"_s,
                   u"--uninstall"_s, u"--channel=stable"_s, u"--system-level"_s,
                   u"--verbose-logging"_s};
        QTest::newRow("unquoted path with blanks and a quoted argument")
            << u"C:\\Program Files\\VideoLAN\\VLC\\uninstall.exe /S /D=\"C:\\Program Files\\VideoLAN\\VLC\""_s
            << QStringList{u"C:\\Program Files\\VideoLAN\\VLC\\uninstall.exe"_s, u"/S"_s,
                           u"/D=C:\\Program Files\\VideoLAN\\VLC"_s};
        // No environment expansion is expected.
        QTest::newRow("environment variable left as written")
            << u"%ProgramFiles%\\Foo\\un.exe /S"_s
            << QStringList{u"%ProgramFiles%\\Foo\\un.exe"_s, u"/S"_s};
        // The comma ends the ".exe" word just as a blank would, so ",0" becomes its own argument.
        QTest::newRow("exe with a comma icon index glued (.exe,0)")
            << u"C:\\Foo\\un.exe,0"_s << QStringList{u"C:\\Foo\\un.exe"_s, u",0"_s};
    }
    void splits()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // QCOMPARE on QStringList compares element by element. A null QString equals an empty one,
        // so the QString() rows just require an empty element.
        QCOMPARE(splitUninstallCommand(line), expected);
    }
};

// A Q_OBJECT class defined in a .cpp needs the generated moc file included after it. The macro
// supplies main without a GUI application.
QTEST_GUILESS_MAIN(TestSplitCommandLine)
#include "tst_split_uninstall_command.moc"
