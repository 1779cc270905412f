// What the log and tolvanectl's output make of names and child output: control characters shown
// as escapes, Hebrew and the bidi isolates kept, very long lines cut with a mark.
#include "state/printable_line.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

// Each data row pairs raw text with the exact output expected, so any change to the escaping or
// cutting rules shows up as a row that no longer matches.
class TestPrintableLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printable");
        QTest::newRow("Hebrew and Latin unchanged") << u"מתקין: 7-Zip [7zip.7zip] ממקור winget"_s
                                                    << u"מתקין: 7-Zip [7zip.7zip] ממקור winget"_s;
        QTest::newRow("a line feed forging a log line")
            << u"Evil\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה"_s
            << u"Evil\\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה"_s;
        QTest::newRow("carriage return, tab") << u"a\r\nb\tc"_s << u"a\\r\\nb\\tc"_s;
        QTest::newRow("colour sequence") << u"\x1b[31mred\x1b[0m"_s << u"\\x1b[31mred\\x1b[0m"_s;
        QTest::newRow("window title (OSC)")
            << u"\x1b]0;pwned\x07 ok"_s << u"\\x1b]0;pwned\\x07 ok"_s;
        QTest::newRow("taskbar progress (OSC 9;4)")
            << u"\x1b]9;4;1;37\x1b\\"_s << u"\\x1b]9;4;1;37\\x1b\\"_s;
        QTest::newRow("NUL") << (u"a"_s + QChar(u'\0') + u"b"_s) << u"a\\x00b"_s;
        QTest::newRow("DEL, backspace") << u"x\x7f\x08y"_s << u"x\\x7f\\x08y"_s;
        QTest::newRow("C1 controls (CSI, NEL)") << u"\u009b31m\u0085"_s << u"\\u009b31m\\u0085"_s;
        QTest::newRow("bidi override") << u"Setup \u202Eexe.gpj"_s << u"Setup \\u202eexe.gpj"_s;
        QTest::newRow("line and paragraph separators")
            << u"a\u2028b\u2029c"_s << u"a\\u2028b\\u2029c"_s;
        // Isolates (U+2066, U+2069) and direction marks (U+200E, U+200F) pass through unescaped,
        // unlike the override and separators above.
        QTest::newRow("isolates and marks kept")
            << u"\u2066Git\u2069 \u200Fגיט\u200E"_s << u"\u2066Git\u2069 \u200Fגיט\u200E"_s;
        // Backslashes already in the text stay single and are not doubled.
        QTest::newRow("backslashes kept")
            << u"C:\\Program Files\\7-Zip\\7z.exe"_s << u"C:\\Program Files\\7-Zip\\7z.exe"_s;
        QTest::newRow("a surrogate pair kept") << u"😀 ok"_s << u"😀 ok"_s;
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, printable);
        // None of these rows reaches the length limit, so printableLine and
        // escapeControlCharacters must give the same result for each of them.
        QCOMPARE(printableLine(text), printable);
        QCOMPARE(escapeControlCharacters(text), printable);
    }

    // The limit counts code units of the escaped text, not of the input, as the last row shows.
    void longLinesAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printable");
        // The string a is one unit short of kPrintableLineLimit, so a + 'b' fills the limit
        // exactly and is kept whole.
        const QString a(kPrintableLineLimit - 1, u'a');
        QTest::newRow("at the limit") << a + u'b' << a + u'b';
        // One unit past the limit, the line keeps its first kPrintableLineLimit units and gets the
        // cut mark.
        QTest::newRow("one beyond") << a + u"bc"_s << a + u'b' + u"… (נחתך)"_s;
        QTest::newRow("a 1 MB name")
            << QString(1 << 20, u'n') << QString(kPrintableLineLimit, u'n') + u"… (נחתך)"_s;
        // The emoji's two UTF-16 units would start at the last allowed position; keeping only the
        // first would split the pair, so the cut falls before it.
        QTest::newRow("never inside a surrogate pair") << a + u"😀b"_s << a + u"… (נחתך)"_s;
        // Escaping counts: 1,001 escapes of four units each are 4,004.
        QTest::newRow("grown by its escapes")
            << QString(1001, u'\x1b')
            << u"\\x1b"_s.repeated(kPrintableLineLimit / 4) + u"… (נחתך)"_s;
    }
    void longLinesAreCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, printable);
        QCOMPARE(printableLine(text), printable);
    }
};

QTEST_GUILESS_MAIN(TestPrintableLine)
#include "tst_printable_line.moc"
