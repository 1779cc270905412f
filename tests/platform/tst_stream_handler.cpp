/*
 * Tests StreamHandler, which turns raw reads of a child's output into an ordered stream of
 * finished lines and progress fractions. The handle helper feeds every read to one handler on the
 * Out stream and then calls finish. Both callbacks append to one QVariantList, so the order
 * between lines and fractions is part of every comparison. The data rows cover percentages, size
 * pairs, spinners, repeats, reads cut inside a line or a figure, and real captures read from the
 * winget samples. The last two tests check exit-code descriptions and the timeout texts built with
 * durationText.
 */
#include "../winget/samples.h"

#include "platform/duration_text.h"
#include "platform/platform_texts.h"
#include "platform/run_result.h"
#include "platform/stream_handler.h"
#include "winget/exit_texts.h"

#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Events in order: a line as its text, a progress as its fraction.
using Events = QVariantList;

// A QVariant string in the result is a line and a double is a progress fraction. The finish after
// the last read is what delivers a tail that never got a line end, as the "tail at the end of the
// run" row expects.
Events handle(const QStringList &reads)
{
    Events events;
    StreamHandler handler([&](const QString &line) { events << QVariant(line); },
                          [&](double fraction) { events << QVariant(fraction); });
    for (const QString &read : reads)
        handler.feed(StreamHandler::Stream::Out, read);
    handler.finish();
    return events;
}

// Draws a 30-cell bar after a carriage return, the way a redraw looks. The full count uses integer
// division: bar(45) gives 1350 / 100 = 13 full cells and 17 light ones, and bar(10) gives 3 and
// 27.
QString bar(int percent)
{
    // Integer division rounds down, so a percent only fills a cell once it reaches the next
    // multiple of 10/3.
    const int full = percent * 30 / 100;
    return u"\r  "_s + QString(full, u'█') + QString(30 - full, u'▒') + u"  "_s;
}

} // namespace

class TestStreamHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlesPieces_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<Events>("expected");
        // A lone percentage becomes its fraction: 45% gives 0.45.
        QTest::newRow("percentage") << QStringList{u"Downloading  ██████  45%"_s} << Events{0.45};
        // Size pairs become done over total, with units a factor of 1024 apart. 1.50 / 10.0 gives
        // 0.15, 512 KB of 2.00 MB is 512 / 2048 = 0.25, and 512 GB of 1.00 TB is 0.5.
        QTest::newRow("sizes in MB") << QStringList{u"  1.50 MB / 10.0 MB"_s} << Events{0.15};
        QTest::newRow("KB of MB") << QStringList{u"512 KB / 2.00 MB"_s} << Events{0.25};
        // A zero total gives no event at all rather than a fraction.
        QTest::newRow("zero total") << QStringList{u"3 GB / 0 GB"_s} << Events{};
        QTest::newRow("bytes of MB") << QStringList{u"0.00 B / 305 MB"_s} << Events{0.0};
        QTest::newRow("GB of TB") << QStringList{u"512 GB / 1.00 TB"_s} << Events{0.5};
        // A number that does not parse gives no event; over 100% is clamped to 1.0.
        QTest::newRow("invalid number") << QStringList{u"1.2.3 MB / 5 MB"_s} << Events{};
        QTest::newRow("over 100 %") << QStringList{u"250%"_s} << Events{1.0};
        // Spinner frames that are overwritten by a carriage return produce no line, and only the
        // text drawn last becomes the line.
        QTest::newRow("spinner before a line")
            << QStringList{u"   - \r   \\ \rSuccessfully installed\r\n"_s}
            << Events{u"Successfully installed"_s};
        // A line that starts with a spinner character and a space is reported without that prefix.
        QTest::newRow("spinner prefix") << QStringList{u"- Starting package install...\n"_s}
                                        << Events{u"Starting package install..."_s};
        QTest::newRow("spinner alone") << QStringList{u"\\ "_s} << Events{};
        // Only back-to-back repeats are dropped: abc, abc, xyz, abc gives abc, xyz, abc.
        QTest::newRow("repeats") << QStringList{u"abc\nabc\nxyz\nabc\n"_s}
                                 << Events{u"abc"_s, u"xyz"_s, u"abc"_s};
        // A line of a single character is not reported.
        QTest::newRow("one character") << QStringList{u"x\n"_s} << Events{};
        // A read that ends inside a line or a figure: the tail waits for the next read.
        QTest::newRow("figure split across reads")
            << QStringList{bar(45) + u"4"_s, u"5%"_s} << Events{0.45};
        QTest::newRow("line split across reads")
            << QStringList{u"Successfully ver"_s, u"ified installer hash\r\n"_s}
            << Events{u"Successfully verified installer hash"_s};
        QTest::newRow("tail at the end of the run")
            << QStringList{u"ok\r\nlast line"_s} << Events{u"ok"_s, u"last line"_s};
        // The last read completes "20%" and draws "30%" over it: only the last drawing counts.
        QTest::newRow("redraws across reads")
            << QStringList{bar(10) + u"10%"_s, bar(20) + u"2"_s, u"0%"_s + bar(30) + u"30%\r\n"_s}
            << Events{0.1, 0.3};
    }
    // The whole event list is compared, so an extra event, a missing one or a change of order all
    // fail.
    void handlesPieces()
    {
        QFETCH(QStringList, reads);
        QFETCH(Events, expected);
        QCOMPARE(handle(reads), expected);
    }

    // Each stream keeps its own unfinished tail. The Err line completes first, and the Out tail
    // "Starting pack" is joined with its continuation despite the Err read between them.
    void streamsKeepTheirOwnTails()
    {
        Events events;
        StreamHandler handler([&](const QString &line) { events << QVariant(line); },
                              [&](double fraction) { events << QVariant(fraction); });
        handler.feed(StreamHandler::Stream::Out, u"Starting pack"_s);
        handler.feed(StreamHandler::Stream::Err, u"warning: x\r\n"_s);
        handler.feed(StreamHandler::Stream::Out, u"age install...\r\n"_s);
        handler.finish();
        // The Err line comes first because it was the first line to be completed, not the first to
        // be started.
        QCOMPARE(events, (Events{u"warning: x"_s, u"Starting package install..."_s}));
    }

    // Real captures, each as one read (the tolvanectl stream diagnostic does the same).
    void readsRealCaptures_data()
    {
        // Each sample is read through readSample and passed to handle as a single read.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<Events>("expected");
        QTest::newRow("install-01")
            << u"install-01.txt"_s
            << Events{u"Found ImageGlass [DuongDieuPhap.ImageGlass]"_s,
                      u"This application is licensed to you by its owner."_s,
                      u"Microsoft is not responsible for, nor does it grant any licences to, "
                      "third-party packages."_s,
                      u"Downloading https://github.com/d2phap/ImageGlass/releases/download/"
                      "7.6.4.30/ImageGlass_7.6.4.30_x64.msi"_s,
                      1.0,
                      u"Successfully verified installer hash"_s,
                      u"Starting package install..."_s,
                      u"Installer failed with exit code: 1603"_s};
        // install-03 is expected to report every whole percent from 38 to 50, which is 13 events
        // in order.
        Events percents;
        for (int p = 38; p <= 50; ++p)
            percents << p / 100.0;
        QTest::newRow("install-03") << u"install-03.txt"_s << percents;
        // One line of CR redraws: only what was drawn last counts.
        QTest::newRow("install-03-raw") << u"install-03-raw.txt"_s << Events{0.50};
        QTest::newRow("install-07")
            << u"install-07.txt"_s
            << Events{u"Found an existing package already installed. Trying to upgrade the "
                      "installed package..."_s,
                      u"No available upgrade found."_s,
                      u"No newer package versions are available from the configured sources."_s};
        // The 1.0 sits between the two lines, so progress keeps its place among the lines.
        QTest::newRow("uninstall-01")
            << u"uninstall-01.txt"_s
            << Events{u"Found 3D Viewer [9NBLGGH42THS]"_s, u"Starting package uninstall..."_s, 1.0,
                      u"Successfully uninstalled"_s};
        QTest::newRow("uninstall-03")
            << u"uninstall-03.txt"_s
            << Events{u"No installed package found matching input criteria."_s};
        QTest::newRow("version-01") << u"version-01.txt"_s << Events{u"v1.5.441-preview"_s};
    }
    void readsRealCaptures()
    {
        QFETCH(QString, sample);
        QFETCH(Events, expected);
        // The sample bytes are decoded as UTF-8 before they are fed.
        QCOMPARE(handle({QString::fromUtf8(readSample(sample))}), expected);
    }

    // The same code given signed and unsigned maps to the same text, since 2316632084 - 2^32 =
    // -1978335212, both 0x8A150014. The hex is unpadded: 5 shows as 0x5 and 1603 as 0x643. -1
    // shows as 0xFFFFFFFF.
    void describesExitCodes_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << true << qint64(0) << u"הותקנה בהצלחה"_s;
        QTest::newRow("not found, unsigned")
            << true << qint64(2316632084) << u"החבילה לא נמצאה במקור (0x8A150014)"_s;
        QTest::newRow("not found, signed")
            << true << qint64(-1978335212) << u"החבילה לא נמצאה במקור (0x8A150014)"_s;
        QTest::newRow("start failed")
            << true << qint64(-1) << u"נכשלה, קוד יציאה -1 (0xFFFFFFFF)"_s;
        QTest::newRow("small code") << true << qint64(5) << u"נכשלה, קוד יציאה 5 (0x5)"_s;
        QTest::newRow("hash mismatch")
            << true << qint64(0x8A150011) << u"ה-hash של קובץ ההתקנה אינו תואם (0x8A150011)"_s;
        QTest::newRow("source agreements")
            << true << qint64(0x8A150046) << u"אין הסכמה לתנאי המקור (0x8A150046)"_s;
        QTest::newRow("no update")
            << true << qint64(0x8A15002B) << u"כבר מותקנת, אין עדכון זמין (0x8A15002B)"_s;
        QTest::newRow("already installed")
            << true << qint64(0x8A150061) << u"כבר מותקנת (0x8A150061)"_s;
        QTest::newRow("restart") << true << qint64(0x8A150109)
                                 << u"הותקנה - נדרשת הפעלה מחדש (0x8A150109)"_s;
        QTest::newRow("cancelled")
            << true << qint64(0x800704C7) << u"בוטל על ידי המשתמש (0x800704C7)"_s;
        // A code with no text of its own falls back to the generic failure text: signed decimal
        // -1978335226, followed by its hex 0x8A150006.
        QTest::newRow("installer failed")
            << true << qint64(-1978335226) << u"נכשלה, קוד יציאה -1978335226 (0x8A150006)"_s;
        // With no limit passed, the -2 rows name 20 minutes.
        QTest::newRow("time limit")
            << true << qint64(-2) << u"פסק זמן – ההתקנה לא הסתיימה תוך 20 דקות"_s;
        QTest::newRow("removed") << false << qint64(0) << u"הוסרה בהצלחה"_s;
        QTest::newRow("not installed")
            << false << qint64(-1978335212) << u"לא נמצאה מותקנת (0x8A150014)"_s;
        QTest::newRow("removed, restart")
            << false << qint64(0x8A150109) << u"הוסרה - נדרשת הפעלה מחדש (0x8A150109)"_s;
        QTest::newRow("removal time limit")
            << false << qint64(-2) << u"פסק זמן – ההסרה לא הסתיימה תוך 20 דקות"_s;
        QTest::newRow("removal failed")
            << false << qint64(1603) << u"ההסרה נכשלה, קוד יציאה 1603 (0x643)"_s;
        // 1.29 and later, as received (signed).
        QTest::newRow("another install technology")
            << true << qint64(-1978335090)
            << u"העדכון משתמש בטכנולוגיית התקנה אחרת – יש להסיר את התוכנה ואז להתקין אותה "
               u"מחדש (0x8A15008E)"_s;
        QTest::newRow("user's program refused as administrator")
            << false << qint64(-1978335107)
            << u"תוכנה שהותקנה למשתמש בלבד אינה מוסרת בהרשאות מנהל – יש להסיר אותה "
               u"מ'הגדרות' > 'אפליקציות' בחשבון המשתמש, בלי הרשאות מנהל (0x8A15007D)"_s;
    }
    void describesExitCodes()
    {
        QFETCH(bool, install);
        QFETCH(qint64, code);
        QFETCH(QString, text);
        // install chooses between the install and uninstall describers for the same code.
        QCOMPARE(install ? describeExitCode(code) : describeUninstallCode(code), text);
    }

    // The timeout texts name the limit the run had; the product's 20 minutes read as always.
    void timeoutTextsNameTheLimit_data()
    {
        // Whole minutes get minute wording: 1200000 ms is 20 minutes. 90000 ms is not a whole
        // number of minutes, so it stays in seconds. 1500 ms shows as 1.5 seconds and 300 ms as
        // 0.3.
        QTest::addColumn<qint64>("limitMs");
        QTest::addColumn<QString>("words");
        QTest::newRow("the product's") << qint64(1200000) << u"20 דקות"_s;
        QTest::newRow("one minute") << qint64(60000) << u"דקה אחת"_s;
        QTest::newRow("half an hour") << qint64(1800000) << u"30 דקות"_s;
        QTest::newRow("not whole minutes") << qint64(90000) << u"90 שניות"_s;
        QTest::newRow("one second") << qint64(1000) << u"שנייה אחת"_s;
        QTest::newRow("a test's short limit") << qint64(1500) << u"1.5 שניות"_s;
        QTest::newRow("below a second") << qint64(300) << u"0.3 שניות"_s;
    }
    void timeoutTextsNameTheLimit()
    {
        QFETCH(qint64, limitMs);
        QFETCH(QString, words);
        const std::chrono::milliseconds limit(limitMs);
        // The limit goes to both describers and, through durationText, to timeLimitLine, so all
        // three name it with the same words.
        QCOMPARE(describeExitCode(kExitTimedOut, limit),
                 u"פסק זמן – ההתקנה לא הסתיימה תוך "_s + words);
        QCOMPARE(describeUninstallCode(kExitTimedOut, limit),
                 u"פסק זמן – ההסרה לא הסתיימה תוך "_s + words);
        QCOMPARE(platform_texts::timeLimitLine.arg(durationText(limit)),
                 u"פסק זמן ("_s + words + u") – winget נעצר"_s);
    }
};

// No GUI is needed: the test runs under QTEST_GUILESS_MAIN.
QTEST_GUILESS_MAIN(TestStreamHandler)
#include "tst_stream_handler.moc"
