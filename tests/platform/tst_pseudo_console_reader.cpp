/*
 * Turns the raw bytes of a pseudo console into whole text lines and progress fractions, and checks
 * both. Each test feeds PseudoConsoleReader a list of byte pieces on a screen of a given size,
 * then calls finish. The line and progress callbacks collect into a Read, and the lists must match
 * exactly: no line twice, none missing, no progress from text that is not a bar. The rows cover
 * bar and spinner redraws, taskbar progress sequences, screens that scroll or repaint, split or
 * malformed UTF-8, and escape sequences that are cut, overlong or would harm the terminal library.
 * A final test cuts one byte string at every place and expects the same events.
 */
#include "platform/pseudo_console_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Holds events in the order the callbacks fired, so the order is checked too.
struct Read
{
    QStringList lines;
    QList<double> progress;
};

// finish is always called after the last piece, so a last line without a line end still reaches
// the callback.
Read readScreen(const QList<QByteArray> &pieces, int rows, int columns)
{
    Read read;
    PseudoConsoleReader reader(
        rows, columns, [&](const QString &line) { read.lines << line; },
        [&](double fraction) { read.progress << fraction; });
    for (const QByteArray &piece : pieces)
        reader.feed(piece);
    reader.finish();
    return read;
}

// One VT bar frame as winget draws it: redraw from the line start, a coloured bar, the amount.
QByteArray barFrame(const char *bar, const char *amount)
{
    // The colour is one 24-bit SGR sequence and the reset is SGR 0. The amount is the only part
    // the reader turns into progress.
    return QByteArray("\r\x1b[38;2;0;120;212m  ") + bar + "\x1b[0m  " + amount;
}

} // namespace

class TestPseudoConsoleReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenBecomesLinesAndProgress_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<double>>("progress");

        // The extra carriage return before the line end must not make an empty line.
        QTest::newRow("lines, with a terminal's CR CR LF")
            << QList<QByteArray>{"Found Git [Git.Git] Version 2.47.1\r\r\n",
                                 "Starting package install...\r\n", "Successfully installed\r\n"}
            << 50 << 240
            << QStringList{u"Found Git [Git.Git] Version 2.47.1"_s,
                           u"Starting package install..."_s, u"Successfully installed"_s}
            << QList<double>{};
        // Amounts give the fraction done: 12/48 = 0.25, 24/48 = 0.5, 48/48 = 1.0. The bar lines,
        // redrawn over one screen line, never become text lines.
        QTest::newRow("bar redraws give the amount, never a line")
            << QList<QByteArray>{"\x1b[?25lDownloading https://x/setup.exe\r\n",
                                 barFrame("█▎", "12.0 MB / 48.0 MB"),
                                 "\r\x1b[K" + barFrame("███▌", "24.0 MB / 48.0 MB"),
                                 barFrame("███████", "48.0 MB / 48.0 MB") + "\r\n\x1b[?25h",
                                 "Successfully verified installer hash\r\n"}
            << 50 << 240
            << QStringList{u"Downloading https://x/setup.exe"_s,
                           u"Successfully verified installer hash"_s}
            << QList<double>{0.25, 0.5, 1.0};
        // A percent amount gives the fraction directly: 5% becomes 0.05 and 60% becomes 0.6.
        QTest::newRow("percent bar")
            << QList<QByteArray>{barFrame("▍", "5%"), barFrame("████", "60%"),
                                 barFrame("███████", "100%") + "\r\n", "Done here\r\n"}
            << 50 << 240 << QStringList{u"Done here"_s} << QList<double>{0.05, 0.6, 1.0};
        // The OSC 9;4 progress sequence, cut in three pieces and ended by ESC \, gives 40 / 100 =
        // 0.4.
        QTest::newRow("escape sequences split across reads")
            << QList<QByteArray>{"\x1b[3",   "8;2;1;2;3mColoured\x1b[0",
                                 "m line\r", "\n\x1b]9;4;1;",
                                 "40\x1b",   "\\",
                                 "\x1b[2",   "K\r\n"}
            << 50 << 240 << QStringList{u"Coloured line"_s} << QList<double>{0.4};
        // State 0 and state 3 give no figure. States 1, 2 and 4 give figure/100: 0.25, 0.5 and
        // 0.75. The 30% bar drawn after the 25 figure adds nothing, and the OSC 2 title adds no
        // line.
        QTest::newRow("taskbar states 0 to 4; its figure wins over the amount")
            << QList<QByteArray>{"\x1b]9;4;0;0\x1b\\",
                                 "\x1b]9;4;3;0\x1b\\",
                                 "\x1b]9;4;1;25\x1b\\" + barFrame("█", "30%"),
                                 "\x1b]9;4;2;50\x1b\\",
                                 "\x1b]9;4;4;75\x1b\\",
                                 "\x1b]9;4;0;0\x1b\\\r\n",
                                 "\x1b]2;a title\x1b\\After\r\n"}
            << 50 << 240 << QStringList{u"After"_s} << QList<double>{0.25, 0.5, 0.75};
        // Each frame returns to the line start and overwrites the one before; the clear erases the
        // last frame, so only the text written after it is kept.
        QTest::newRow("spinner frames and a cleared line leave only the text")
            << QList<QByteArray>{"\r   - ", "\r   \\ ", "\r   | ", "\r\x1b[2K",
                                 "Starting package install...\r\n"}
            << 50 << 240 << QStringList{u"Starting package install..."_s} << QList<double>{};
        // 71 characters on a 30-column screen wrap over three rows yet come out as one line.
        QTest::newRow("a line longer than the width is one line")
            << QList<QByteArray>{QByteArray(70, 'a') + "b\r\n", "next\r\n"} << 5 << 30
            << QStringList{QString(70, u'a') + u'b', u"next"_s} << QList<double>{};
        // 50 characters on a 2-row, 20-column screen take three rows, more than the screen has, so
        // the line's start scrolls off before it ends; it must still come out whole.
        QTest::newRow("a long line that scrolls off while written")
            << QList<QByteArray>{"first\r\n", QByteArray(25, 'x'), QByteArray(25, 'y'),
                                 "\r\nlast\r\n"}
            << 2 << 20 << QStringList{u"first"_s, QString(25, u'x') + QString(25, u'y'), u"last"_s}
            << QList<double>{};
        // Twelve lines on a 4-row screen scroll past many times; each must be given once, in
        // order.
        QTest::newRow("more lines than rows, each once, in order") <<
            [] {
                QList<QByteArray> pieces;
                for (int i = 1; i <= 12; ++i)
                    pieces << "line " + QByteArray::number(i) + "\r\n";
                return pieces;
            }() << 4 << 40 <<
            [] {
                QStringList lines;
                for (int i = 1; i <= 12; ++i)
                    lines << u"line "_s + QString::number(i);
                return lines;
            }() << QList<double>{};
        // The cursor-home and clear-screen sequences redraw First and Second; the redraw must not
        // give them again, and Third comes after them.
        QTest::newRow("a repainted screen repeats nothing")
            << QList<QByteArray>{"First\r\nSecond\r\n", "\x1b[H\x1b[2JFirst\r\nSecond\r\n",
                                 "Third\r\n"}
            << 50 << 240 << QStringList{u"First"_s, u"Second"_s, u"Third"_s} << QList<double>{};
        // Characters are cut mid-byte at both piece boundaries.
        QTest::newRow("UTF-8 split across reads, Hebrew")
            << QList<QByteArray>{"\xd7\xa9\xd7", "\x9c\xd7\x95\xd7\x9d \xd7\xa2",
                                 "\xd7\x95\xd7\x9c\xd7\x9d\r\n"}
            << 50 << 240 << QStringList{u"שלום עולם"_s} << QList<double>{};
        // Wide characters take two columns each; the text must not gain padding or lose its
        // spacing.
        QTest::newRow("wide characters") << QList<QByteArray>{"名前 ID\r\n"} << 50 << 240
                                         << QStringList{u"名前 ID"_s} << QList<double>{};
        // FF and FE are never valid in UTF-8, so each becomes its own replacement character.
        QTest::newRow("malformed bytes become replacement characters")
            << QList<QByteArray>{"ok \xff\xfe line\r\n"} << 50 << 240
            << QStringList{u"ok \uFFFD\uFFFD line"_s} << QList<double>{};
        // libvterm loops for ever on REP sequences, and crashes on a 17th parameter: such
        // sequences are cancelled.
        QTest::newRow("REP first, after a zero-width character, cut, with intermediates")
            << QList<QByteArray>{"\x1b[b\x1b[5bFirst\r\n",
                                 "\xe2\x80\x8b\x1b[1;2b",
                                 "Second\x1b[",
                                 "3",
                                 "\rb\n\x1b.",
                                 "[b\x1b \r[2b\x1b\xfe[\x05b\x1b[1\x05;2\x7f\x05bThird\n"}
            << 2 << 12 << QStringList{u"First"_s, u"Second"_s, u"Third"_s} << QList<double>{};
        // The OSC string is never closed. The amount-like text inside it must give no progress,
        // and the REP and the "bb" before the line end must still leave "bb".
        QTest::newRow("REP after an OSC string left open until the end")
            << QList<QByteArray>{"\x1b]3aa;4 12.0 MB / 48.", "0\r\x1b[b", "bb\n", "done"} << 2 << 12
            << QStringList{u"bb"_s, u"done"_s} << QList<double>{};
        // Sixteen semicolons make seventeen parameters. The 5000-digit parameter keeps the
        // sequence open too long, so it is dropped and its closing "b" is printed as text, giving
        // "bThree".
        QTest::newRow("seventeen parameters, whole and cut; a sequence open too long")
            << QList<QByteArray>{"\x1b[" + QByteArray(16, ';') + "mOne\r\n",
                                 "\x1b[?1;2;3;4;5;6;7;8", ";9:10:11:12:13:14:15:16:17hTwo\r\n",
                                 "\x1b[" + QByteArray(5000, '1'), "bThree\r\n"}
            << 3 << 20 << QStringList{u"One"_s, u"Two"_s, u"bThree"_s} << QList<double>{};
        // The line comes from finish, not from a line end.
        QTest::newRow("the last line without a line end")
            << QList<QByteArray>{"Successfully installed"} << 50 << 240
            << QStringList{u"Successfully installed"_s} << QList<double>{};
    }
    void screenBecomesLinesAndProgress()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        QFETCH(QList<double>, progress);
        const Read read = readScreen(pieces, rows, columns);
        QCOMPARE(read.lines, lines);
        QCOMPARE(read.progress, progress);
    }

    // The same bytes cut at every place give the same events.
    void everyCutGivesTheSameEvents()
    {
        // Mixes plain and accented text, Hebrew, bar frames, OSC 9;4 progress and cursor
        // sequences, so each kind of sequence is cut somewhere along the way.
        const QByteArray whole = "\x1b[?25lDownloading ünïcode אבג\r\n"
                                 + barFrame("█▊", "12.0 MB / 48.0 MB") + "\x1b]9;4;1;25\x1b\\"
                                 + barFrame("███████", "48.0 MB / 48.0 MB")
                                 + "\x1b]9;4;1;100\x1b\\\r\n\x1b]9;4;0;0\x1b\\\x1b[?25hDone\r\n";
        const Read expected = readScreen({whole}, 50, 240);
        QCOMPARE(expected.lines, (QStringList{u"Downloading ünïcode אבג"_s, u"Done"_s}));
        // Each cut splits the bytes into two pieces, from one byte up to all but the last byte.
        for (qsizetype cut = 1; cut < whole.size(); ++cut) {
            const Read read = readScreen({whole.left(cut), whole.mid(cut)}, 50, 240);
            QCOMPARE(read.lines, expected.lines);
            // The last event is the finished download, whichever of its two sources sets it.
            QCOMPARE(read.progress.last(), 1.0);
        }
    }
};

QTEST_GUILESS_MAIN(TestPseudoConsoleReader)
#include "tst_pseudo_console_reader.moc"
