/*
 * Tests shared widgets and helpers one at a time, each over its own state or painter, with no
 * window of the full program. Most tests build a widget over a UiFixture's state, change a field
 * of that state, emit `changed`, settle the event loop, and read back what the widget shows or
 * hides. Drawing tests paint into images and compare pixels within a small tolerance. Pure helpers
 * such as version shortening, text direction, avatar colour and category icons are checked row by
 * row against written-out results. The one test that switches to the dark theme puts the light
 * theme back before any check can end it.
 */
#include "sim_machine.h"
#include "ui_fixture.h"

#include "ui/app_avatar.h"
#include "ui/category_combo.h"
#include "ui/category_icons.h"
#include "ui/glyph.h"
#include "ui/info_bar.h"
#include "ui/page_header.h"
#include "ui/pill.h"
#include "ui/queue_status_pill.h"
#include "ui/rounded_box.h"
#include "ui/short_ver.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"
#include "ui/winget_missing_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace tolvane;

// A QTest case object: each private slot is a test function, and each `_data` slot supplies the
// rows of the slot with the same name.
class TestSharedElements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any widget is built, so every test's widgets see the prepared application.
    void initTestCase() { prepareApplication(*qApp); }

#ifdef Q_OS_WIN
    // On Windows the system's theme is the user's "AppsUseLightTheme" when it is a 32-bit
    // number; a value of another type is not the setting, and then nothing says dark.
    void systemThemeFromTheRegistry_data()
    {
        QTest::addColumn<QVariant>("value"); // an invalid one: no value at all
        QTest::addColumn<bool>("dark");
        QTest::newRow("0 is dark") << QVariant(0) << true;
        QTest::newRow("1 is light") << QVariant(1) << false;
        QTest::newRow("any other number is light") << QVariant(2) << false;
        QTest::newRow("a text is not read") << QVariant(u"0"_s) << false;
        QTest::newRow("a 64-bit number is not read") << QVariant(qlonglong(0)) << false;
        QTest::newRow("missing") << QVariant() << false;
    }
    void systemThemeFromTheRegistry()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        // The environment variable is saved and unset so that systemThemeMode reads with no theme
        // forced from outside. QByteArray's null state records whether it was set at all.
        const QByteArray forced = qgetenv("TOLVANE_THEME");
        qunsetenv("TOLVANE_THEME");
        QSettings personalize(
            u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
            QSettings::NativeFormat);
        // The user's value is saved first and restored right after the read, before QCOMPARE. A
        // failing QCOMPARE returns from the function, so restoring earlier keeps a failure from
        // leaving the registry changed.
        const QVariant original = personalize.value(u"AppsUseLightTheme"_s);
        if (value.isValid())
            personalize.setValue(u"AppsUseLightTheme"_s, value);
        else
            personalize.remove(u"AppsUseLightTheme"_s);
        // sync flushes the write to the registry before the value is read elsewhere.
        personalize.sync();
        const ThemeMode mode = systemThemeMode();
        if (original.isValid())
            personalize.setValue(u"AppsUseLightTheme"_s, original);
        else
            personalize.remove(u"AppsUseLightTheme"_s);
        // Only a variable that was set before, even to an empty value, is put back. isNull tells
        // "never set" apart from "set to empty".
        if (!forced.isNull())
            qputenv("TOLVANE_THEME", forced);
        QCOMPARE(mode == ThemeMode::Dark, dark);
    }
#endif

    // In the dark theme the status colours are drawn in lighter variants that reach 4.5:1 on
    // their tint over the dark card; the light theme draws the colours as given.
    void pillStatusColoursReadableInDark_data()
    {
        QTest::addColumn<QColor>("color");
        for (QRgb rgb : {0xFF107C10u, 0xFFC42B1Cu, 0xFF0078D4u, 0xFF8764B8u, 0xFF8A8A8Au})
            QTest::newRow(qPrintable(QColor::fromRgba(rgb).name())) << QColor::fromRgba(rgb);
    }
    void pillStatusColoursReadableInDark()
    {
        QFETCH(QColor, color);
        // The sRGB relative luminance, as used in the WCAG contrast ratio: each channel is
        // linearised, then weighted. For example, a pure white channel of 1.0 stays 1.0, so white
        // has luminance 1.0.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
                   + 0.0722 * channel(c.blueF());
        };
        // The pill is built before the dark theme is applied. Its foreground is read afterwards,
        // so the colour follows the theme current at read time, not at construction.
        Pill pill(u"x"_s, color);
        applyTheme(*qApp, ThemeMode::Dark);
        const QColor card = theme().card;
        // The tint is 14 % of the status colour over 86 % of the dark card, channel by channel. A
        // channel of 0.5 over a card channel of 0.2 gives 0.07 + 0.172 = 0.242.
        const QColor tint = QColor::fromRgbF(0.14 * color.redF() + 0.86 * card.redF(),
                                             0.14 * color.greenF() + 0.86 * card.greenF(),
                                             0.14 * color.blueF() + 0.86 * card.blueF());
        const QColor drawn = pill.foreground();
        // The contrast ratio is (lighter + 0.05) / (darker + 0.05), with the drawn text taken as
        // the lighter of the two. It must reach 4.5.
        const double ratio = (luminance(drawn) + 0.05) / (luminance(tint) + 0.05);
        // The light theme is put back before QVERIFY2 can return, so a failure does not leave
        // later tests in the dark theme.
        applyTheme(*qApp, ThemeMode::Light);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        QCOMPARE(pill.foreground(), color);
    }

    // Outside a queue every turn's announcements give one refresh; while a queue runs (a
    // streamed install announces on every output line) at most one per 33 ms, or one per the
    // interval a screen asked for, and the last one comes after the last announcement.
    void observerRefreshesAtItsPaceDuringAQueue_data()
    {
        QTest::addColumn<int>("interval"); // 0: none asked for
        QTest::addColumn<int>("queueMs");
        QTest::newRow("33 ms") << 0 << 330;
        QTest::newRow("the log page's 100 ms") << 100 << 500;
    }
    void observerRefreshesAtItsPaceDuringAQueue()
    {
        QFETCH(int, interval);
        QFETCH(int, queueMs);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        QObject screen;
        int refreshes = 0;
        int seenIndex = -1;
        // The observer is parented to `screen` and is deleted with it. The callback counts
        // refreshes and records the queue index each refresh saw, so the test can tell whether the
        // last refresh followed the last announcement.
        auto *observer = new StateObserver(state, &screen, [&] {
            ++refreshes;
            seenIndex = state.queue.index;
        });
        if (interval > 0)
            observer->setIntervalWhileQueueRuns(interval);
        // Each turn emits `changed` twice and processes events once. The two announcements must
        // merge into one refresh, so five turns give exactly five refreshes.
        for (int turn = 0; turn < 5; ++turn) {
            Q_EMIT state.changed();
            Q_EMIT state.changed();
            QCoreApplication::processEvents();
        }
        QCOMPARE(refreshes, 5);

        refreshes = 0;
        // With the queue marked as running, the observer paces its refreshes instead of refreshing
        // once per turn.
        state.queue.running = true;
        QElapsedTimer wall;
        wall.start();
        // The loop announces about once per millisecond for `queueMs`, bumping the index each
        // time, like a streamed install reporting every output line.
        while (wall.elapsed() < queueMs) {
            ++state.queue.index;
            Q_EMIT state.changed();
            QTest::qWait(1);
        }
        const int gap = interval > 0 ? interval : 33;
        // The extra 40 ms past one gap leaves time for the trailing refresh that follows the last
        // announcement.
        QTest::qWait(gap + 40);
        // The upper bound is one refresh per gap plus two: 330 / 33 + 2 = 12 for the default pace,
        // and 500 / 100 + 2 = 7 for the log page's interval. At least three refreshes must happen,
        // so pacing never becomes silence.
        QVERIFY2(refreshes >= 3 && refreshes <= queueMs / gap + 2,
                 qPrintable(QString::number(refreshes)));
        QCOMPARE(seenIndex, state.queue.index);
    }

    // A rounded box copied from its cached pixmap looks as the box drawn directly, at the
    // scales of common displays and at an odd place; a second painting takes the cache.
    void roundedBoxLooksAsDrawn_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("radius");
        QTest::newRow("card, 100 %") << 1.0 << QRect(3, 5, 120, 40) << 8.0;
        QTest::newRow("pill, 200 %") << 2.0 << QRect(7, 2, 61, 21) << 10.0;
        QTest::newRow("card, 125 %: off the grid") << 1.25 << QRect(3, 5, 120, 40) << 8.0;
        QTest::newRow("card, 150 %") << 1.5 << QRect(2, 4, 120, 40) << 8.0;
    }
    void roundedBoxLooksAsDrawn()
    {
        QFETCH(double, scale);
        QFETCH(QRect, rect);
        QFETCH(double, radius);
        const QColor fill = QColor::fromRgba(0x240078D4);
        const QColor outline = QColor::fromRgba(0x730078D4);
        // Both images are `scale` times the 140 × 60 logical size, with the device pixel ratio
        // set. Logical rectangles then land on the same device pixels in both images, and both
        // start opaque white.
        const auto canvas = [&] {
            QImage image(QSize(140, 60) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            return image;
        };
        QImage direct = canvas();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(outline, 1));
            painter.setBrush(fill);
            // The reference box is inset by half a pixel so the 1-pixel pen falls inside `rect`,
            // the way a box drawn straight into the painter would.
            painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        // Clearing the cache makes painting 0 build and store the pixmap, and painting 1 take it
        // from the cache. Both paintings must match the reference.
        QPixmapCache::clear();
        for (int painting = 0; painting < 2; ++painting) {
            QImage boxed = canvas();
            {
                QPainter painter(&boxed);
                paintRoundedBox(painter, rect, radius, fill, outline);
                // paintRoundedBox must leave the painter with antialiasing on.
                QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
            }
            // `worst` is the largest difference in any colour channel over every pixel. Alpha is
            // not compared because both images are opaque white underneath. At most 2 levels of
            // rounding difference are allowed.
            int worst = 0;
            for (int y = 0; y < direct.height(); ++y) {
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb one = direct.pixel(x, y);
                    const QRgb other = boxed.pixel(x, y);
                    worst = std::max({worst, qAbs(qRed(one) - qRed(other)),
                                      qAbs(qGreen(one) - qGreen(other)),
                                      qAbs(qBlue(one) - qBlue(other))});
                }
            }
            QVERIFY2(worst <= 2, qPrintable(u"painting %1: %2"_s.arg(painting).arg(worst)));
        }
    }

    // A program's progress report refreshes a screen whole unless the screen says how it shows
    // one program's progress: then that runs once for each program reported in the turn, and a
    // whole refresh asked for in the same turn takes their place. A screen that ignores the
    // reports does nothing on them.
    void observerFollowsProgressReports_data()
    {
        QTest::addColumn<QString>("kind"); // "whole", "rows" or "ignoring"
        QTest::addColumn<bool>("alsoChanged");
        QTest::addColumn<int>("wholeRefreshes");
        QTest::addColumn<QStringList>("rowRefreshes");
        QTest::newRow("without its own way") << u"whole"_s << false << 1 << QStringList();
        QTest::newRow("rows: each reported once")
            << u"rows"_s << false << 0 << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("rows: a change in the turn") << u"rows"_s << true << 1 << QStringList();
        QTest::newRow("ignoring") << u"ignoring"_s << false << 0 << QStringList();
        QTest::newRow("ignoring: a change in the turn")
            << u"ignoring"_s << true << 1 << QStringList();
    }
    void observerFollowsProgressReports()
    {
        QFETCH(QString, kind);
        QFETCH(bool, alsoChanged);
        QFETCH(int, wholeRefreshes);
        QFETCH(QStringList, rowRefreshes);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        AppEntry a;
        a.id = u"a"_s;
        AppEntry b;
        b.id = u"b"_s;
        QObject screen;
        int whole = 0;
        QStringList rows;
        // The whole-refresh callback counts refreshes. Depending on `kind`, the observer is then
        // given a per-program refresh or told to ignore progress reports.
        auto *observer = new StateObserver(state, &screen, [&] { ++whole; });
        if (kind == u"rows")
            observer->setProgressRefresh([&](const AppEntry *entry) { rows.append(entry->id); });
        else if (kind == u"ignoring")
            observer->ignoreProgress();

        // The order is a, b, a, an optional `changed`, then b. In "rows", the repeated reports
        // collapse, so a and b each refresh once, in the order of their first report. A `changed`
        // in the same turn replaces them with one whole refresh.
        Q_EMIT state.progressed(&a);
        Q_EMIT state.progressed(&b);
        Q_EMIT state.progressed(&a);
        if (alsoChanged)
            Q_EMIT state.changed();
        Q_EMIT state.progressed(&b);
        // One processEvents call is one turn, so everything announced above is handled together.
        QCoreApplication::processEvents();
        QCOMPARE(whole, wholeRefreshes);
        QCOMPARE(rows, rowRefreshes);
    }

    // The colour is the palette entry of a 31-bit hash of the untrimmed text (h = 31·h + the
    // UTF-16 unit, kept to 31 bits at each step; index h mod 10), written out for each row.
    void avatarColourAndLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("empty") << QString() << u"?"_s << QRgb(0xFF0078D4);
        QTest::newRow("abc: h 96354, index 4") << u"abc"_s << u"A"_s << QRgb(0xFFFF8C00);
        // Three blanks: h = 31776, index 6; the colour comes from the untrimmed text.
        QTest::newRow("blanks only") << u"   "_s << u"?"_s << QRgb(0xFF498205);
        QTest::newRow("leading blanks: h 949430227, index 7")
            << u"  zoom"_s << u"Z"_s << QRgb(0xFFC239B3);
        QTest::newRow("hebrew: h 1259494925, index 5")
            << u"וואטסאפ"_s << u"ו"_s << QRgb(0xFF0099BC);
        // Long texts run the hash past 31 bits many times: kept to 32 bits instead, these would
        // take indices 0 and 8, and not kept at all (64 bits) 6 and 8.
        QTest::newRow("long latin: index 2")
            << u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s << u"M"_s
            << QRgb(0xFF00B294);
        QTest::newRow("long hebrew: index 0")
            << u"מיקרוסופט אופיס 365"_s << u"מ"_s << QRgb(0xFF0078D4);
    }
    void avatarColourAndLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QFETCH(QRgb, colour);
        // The avatar and the free colorFor must agree on the colour. The letter is the first
        // non-blank character in upper case: "  zoom" gives Z, and empty or blank text gives "?".
        const AppAvatar avatar(name, 40);
        QCOMPARE(avatar.letter(), letter);
        QCOMPARE(avatar.color().rgba(), colour);
        QCOMPARE(colorFor(name).rgba(), colour);
        // The avatar's square takes exactly the size passed in, here 40.
        QCOMPARE(avatar.squareRect().size(), QSize(40, 40));
    }

    // Per the rows, the shown text starts at the first digit, keeps up to 12 characters, and cuts
    // anything longer to 12 followed by an ellipsis. "2024.01.15.123456" (17 characters) becomes
    // its first 12 plus "…". Text with no digit gives an empty string.
    void shortVer_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("word before digits") << u"version 10.5"_s << u"10.5"_s;
        QTest::newRow("plain") << u"1.2.3"_s << u"1.2.3"_s;
        QTest::newRow("no digits") << u"Unknown"_s << QString();
        QTest::newRow("twelve kept") << u"2024.01.15.1"_s << u"2024.01.15.1"_s;
        QTest::newRow("seventeen cut") << u"2024.01.15.123456"_s << u"2024.01.15.1…"_s;
        QTest::newRow("prefix then long") << u"v2024.01.15.123456"_s << u"2024.01.15.1…"_s;
    }
    void shortVer()
    {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        QCOMPARE(tolvane::shortVer(version), shown);
    }

    // Only the exact lower-case "msstore" gets the Store text, colour and glyph. Empty text and
    // "MSStore" fall back to the winget look.
    void sourcePill_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("glyph");
        QTest::newRow("msstore") << u"msstore"_s << u"Microsoft Store"_s << QRgb(0xFF8764B8)
                                 << 0xE7BF;
        QTest::newRow("winget") << u"winget"_s << u"winget"_s << QRgb(0xFF0078D4) << 0xE7B8;
        QTest::newRow("empty") << QString() << u"winget"_s << QRgb(0xFF0078D4) << 0xE7B8;
        QTest::newRow("other case") << u"MSStore"_s << u"winget"_s << QRgb(0xFF0078D4) << 0xE7B8;
    }
    void sourcePill()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        QFETCH(int, glyph);
        // The test takes ownership of the returned pill and deletes it when the function ends.
        std::unique_ptr<Pill> pill(tolvane::sourcePill(source));
        QCOMPARE(pill->text(), text);
        QCOMPARE(pill->color().rgba(), colour);
        QCOMPARE(int(pill->glyph().value()), glyph);
    }

    void pillWithoutGlyphHasNoGap()
    {
        const Pill bare(u"winget"_s, QColor(0x6B69D6));
        const Pill withGlyph(u"winget"_s, QColor(0x6B69D6), Glyph(0xE7B8));
        QVERIFY(!bare.glyph());
        // Glyph 11 and gap 4 are all that the glyph adds; sides are 8 each way.
        QCOMPARE(withGlyph.sizeHint().width() - bare.sizeHint().width(), 15);
        // The 16 is the two side paddings of 8, and the rest is the text's advance. With no glyph
        // there is no gap.
        QCOMPARE(bare.sizeHint().width(), 16 + bare.fontMetrics().horizontalAdvance(u"winget"_s));
    }

    void pageHeaderWithoutActionsGivesTitleFullWidth()
    {
        PageHeader header(u"יומן"_s, u"C:\\x\\install-log.txt"_s);
        header.resize(800, 120);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        // With no action buttons, the title spans the header's width less a 28-pixel margin on
        // each side: 800 − 56 = 744.
        QCOMPARE(header.titleLabel()->width(), 800 - 2 * 28);
        QCOMPARE(header.subtitleLabel()->text(), u"C:\\x\\install-log.txt"_s);
    }

    // Per the rows, any character in the Hebrew block anywhere in the text makes it right-to-left,
    // even one past a Latin start or a lone vowel point. U+0600, the first character after the
    // block, does not count. Empty text is left-to-right.
    void dirOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("located winget") << u"[2025-04-03 09:05:07] winget נמצא: C:\\Users\\x\\"
                                           u"AppData\\Local\\winget.exe (v1.9.25200)"_s
                                        << true;
        QTest::newRow("command echo")
            << u"[2025-04-03 09:05:07] > winget install --id Git.Git -e --silent"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("hebrew point only") << u"x\u05B0"_s << true;
        QTest::newRow("past the block") << u"\u0600"_s << false;
    }
    void dirOf()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QCOMPARE(tolvane::dirOf(text), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // A Latin text in the right-to-left window starts at the right, where a plain label would
    // put it on the left; a text laid out by its content starts at its own direction's start.
    void textLabelPlacesTextAtItsStartSide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byContent");
        QTest::addColumn<bool>("atRight");
        QTest::newRow("interface direction") << u"Store + winget"_s << false << true;
        QTest::newRow("latin by content") << u"> winget list"_s << true << false;
        QTest::newRow("hebrew by content") << u"winget נמצא"_s << true << true;
    }
    void textLabelPlacesTextAtItsStartSide()
    {
        QFETCH(QString, text);
        QFETCH(bool, byContent);
        QFETCH(bool, atRight);
        QWidget window;
        // The window is right-to-left like the program, so a label that follows the interface
        // direction should place even Latin text at the right.
        window.setLayoutDirection(Qt::RightToLeft);
        auto *label = new TextLabel(text, &window);
        label->setDirectionByContent(byContent);
        label->setGeometry(0, 0, 400, 30);
        window.resize(400, 30);
        // grab renders the label into a pixmap without the window being shown.
        const QImage image = label->grab().toImage();
        int left = image.width();
        int right = -1;
        // The corner pixel is taken as the background. Every column holding a different pixel
        // widens the left and right ends of the drawn text.
        const QRgb background = image.pixel(0, 0);
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(right > left);
        // 200 is half of the 400-pixel width. Text at the right must begin past the middle, and
        // text at the left must end before it.
        if (atRight)
            QVERIFY2(left > 200, qPrintable(u"text starts at %1"_s.arg(left)));
        else
            QVERIFY2(right < 200, qPrintable(u"text ends at %1"_s.arg(right)));
    }

    void elidedLabelShowsEllipsis()
    {
        TextLabel label(u"קטגוריה עם שם ארוך מאוד שלא נכנס בצד"_s);
        label.setElided(true);
        label.resize(60, 20);
        QVERIFY(label.shownText().endsWith(u"…"_s));
        // The minimum size hint stays below the width, so a layout can shrink the label and let
        // the elision show.
        QVERIFY(label.minimumSizeHint().width() < 60);
    }

    // Lookup is by exact key. Unknown keys, empty keys and keys in other letter case all get the
    // same fallback glyph.
    void catIcon_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("glyph");
        QTest::newRow("lock") << u"lock"_s << 0xE72E;
        QTest::newRow("more (last)") << u"more"_s << 0xE712;
        QTest::newRow("unknown") << u"no-such-icon"_s << 0xE838;
        QTest::newRow("missing") << QString() << 0xE838;
        QTest::newRow("other case") << u"Lock"_s << 0xE838;
    }
    void catIcon()
    {
        QFETCH(QString, key);
        QFETCH(int, glyph);
        QCOMPARE(int(tolvane::catIcon(key)), glyph);
    }

    // Every glyph the screens name is in the resource, and drawing one tints its shape only.
    void glyphsAreBuiltInAndTinted()
    {
        QList<Glyph> used
            = {0xE73A, 0xE721, 0xE896, 0xF029, 0xE930, 0xE710, 0xE713, 0xEC61, 0xEB90,
               0xE70E, 0xE70D, 0xE70F, 0xE74D, 0xE7BF, 0xE7B8, 0xE917, 0xEA39, 0xECE4};
        // Every category icon's glyph is checked along with the screens' own list, so adding an
        // icon without its glyph fails here.
        for (const CategoryIcon &icon : categoryIcons) {
            used.append(icon.glyph);
        }
        for (Glyph glyph : used) {
            QVERIFY2(hasGlyph(glyph), qPrintable(QString::number(glyph, 16)));
        }
        // One glyph is drawn at size 20 in the given colour, at a device pixel ratio of 1.
        const QImage image = glyphPixmap(0xE896, 20, QColor(0xC42B1C), 1.0).toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Edges are partly transparent; their colour is still the tint.
                if (pixel.alpha() >= 128) {
                    // A tolerance of 3 per channel allows for rounding in the blended edges.
                    QVERIFY(qAbs(pixel.red() - 0xC4) <= 3 && qAbs(pixel.green() - 0x2B) <= 3
                            && qAbs(pixel.blue() - 0x1C) <= 3);
                    ++painted;
                }
            }
        }
        // More than ten painted pixels rules out an image that is empty or nearly empty.
        QVERIFY(painted > 10);
        // A code point that the resource lacks must report as missing, so hasGlyph does not answer
        // yes for everything.
        QVERIFY(!hasGlyph(0xE000));
    }

    void categoryComboShowsGeneralForAMissingId()
    {
        test::UiFixture fixture;
        QStringList picked;
        // The fixture's state has four categories, and "gone" is not one of them, so the combo
        // shows "general". Every pick is recorded.
        CategoryCombo combo(fixture.state, u"gone"_s,
                            [&picked](const QString &id) { picked.append(id); });
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.itemText(1), u"מדיה"_s);
        QCOMPARE(combo.shownCategoryId(), u"general"_s);
        combo.setCategoryId(u"media"_s);
        QCOMPARE(combo.shownCategoryId(), u"media"_s);
        QVERIFY(picked.isEmpty()); // showing is no pick
        // Emitting `activated` directly counts as a user pick. Index 0 holds "tools", so the
        // callback receives that id.
        combo.activated(0);
        QCOMPARE(picked, QStringList{u"tools"_s});
    }

    void categoryComboFollowsTheList()
    {
        test::UiFixture fixture;
        CategoryCombo combo(fixture.state, u"media"_s, {});
        // Removing the item at index 1 removes "media", the combo's current id, and the first
        // category is renamed. After `changed` and a settle, the combo has rebuilt its items and
        // falls back to "general".
        fixture.state.categories.removeAt(1);
        fixture.state.categories[0]->name = u"כלי עבודה"_s;
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), u"כלי עבודה"_s);
        QCOMPARE(combo.shownCategoryId(), u"general"_s);
    }

    void queueStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QueueMode>("mode");
        // Progress is stored only when it is not negative, and the exit code only for a failed
        // status. The rows cover both cases with and without values.
        QTest::addColumn<double>("progress"); // negative: none
        QTest::addColumn<qint64>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("glyph");
        const QueueMode install = QueueMode::install;
        const QueueMode uninstall = QueueMode::uninstall;
        QTest::newRow("waiting") << int(InstallStatus::waiting) << install << -1.0 << qint64(0)
                                 << u"ממתינה"_s << QRgb(0xFF8A8A8A) << 0xE917;
        QTest::newRow("installing, no progress")
            << int(InstallStatus::installing) << install << -1.0 << qint64(0) << u"מתקינה"_s
            << QRgb(0xFF0078D4) << 0xE896;
        QTest::newRow("removing 40%") << int(InstallStatus::installing) << uninstall << 0.4
                                      << qint64(0) << u"מסירה 40%"_s << QRgb(0xFF0078D4) << 0xE896;
        // 0.125 is 12.5 %, which rounds half away from zero to 13.
        QTest::newRow("half away from zero")
            << int(InstallStatus::installing) << install << 0.125 << qint64(0) << u"מתקינה 13%"_s
            << QRgb(0xFF0078D4) << 0xE896;
        QTest::newRow("done") << int(InstallStatus::done) << install << -1.0 << qint64(0)
                              << u"הושלמה"_s << QRgb(0xFF107C10) << 0xE930;
        QTest::newRow("removed") << int(InstallStatus::done) << uninstall << -1.0 << qint64(0)
                                 << u"הוסרה"_s << QRgb(0xFF107C10) << 0xE930;
        QTest::newRow("failed -2") << int(InstallStatus::failed) << install << -1.0 << qint64(-2)
                                   << u"נכשלה (-2)"_s << QRgb(0xFFC42B1C) << 0xEA39;
        QTest::newRow("skipped") << int(InstallStatus::skipped) << uninstall << -1.0 << qint64(0)
                                 << u"דולגה"_s << QRgb(0xFF8A8A8A) << 0xECE4;
    }
    void queueStatus()
    {
        QFETCH(int, status);
        QFETCH(QueueMode, mode);
        QFETCH(double, progress);
        QFETCH(qint64, exitCode);
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        QFETCH(int, glyph);
        AppEntry entry;
        entry.status = InstallStatus(status);
        if (progress >= 0)
            entry.progress = progress;
        if (status == int(InstallStatus::failed))
            entry.exitCode = exitCode;
        QWidget holder;
        // The pill is parented to `holder` and is deleted with it.
        auto *pill = new QueueStatusPill(entry, mode, &holder);
        QCOMPARE(pill->text(), text);
        QCOMPARE(pill->color().rgba(), colour);
        QCOMPARE(int(pill->glyph().value()), glyph);
        QVERIFY(!pill->isHidden());
    }

    void queueStatusPillDrawsNothingOutsideAQueue()
    {
        AppEntry entry;
        // An entry in its default status has no look, so the pill has nothing to draw.
        QVERIFY(!queueStatusLook(entry, QueueMode::install));
        QWidget holder;
        auto *pill = new QueueStatusPill(&holder);
        entry.status = InstallStatus::waiting;
        pill->setEntry(entry, QueueMode::install);
        QVERIFY(!pill->isHidden());
        entry.status = InstallStatus::none;
        pill->setEntry(entry, QueueMode::install);
        // Setting an entry back to no status hides the pill, even after it was shown for a waiting
        // entry.
        QVERIFY(pill->isHidden());
    }

    // A save that failed shows in the error bar until a save goes well.
    void errorBarShowsAFailedSave()
    {
        test::UiFixture fixture;
        QWidget page;
        // The bar is parented to the page. It holds a startup bar, a save bar and a log bar, and
        // each shows only its own error.
        auto *bar = new StartupErrorBar(fixture.state, &page);
        QVERIFY(bar->isHidden());
        fixture.state.saveError = u"apps.json: No space left on device"_s;
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->bar()->isHidden());
        QVERIFY(!bar->saveBar()->isHidden());
        QCOMPARE(bar->saveBar()->title(), u"שמירת הרשימה נכשלה"_s);
        QCOMPARE(bar->saveBar()->message(), u"apps.json: No space left on device"_s);
        // Clearing the error and announcing the change hides the whole bar again.
        fixture.state.saveError.reset();
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QVERIFY(bar->isHidden());
    }

    // A log file that cannot be written shows in the error bar, with what happens to its
    // lines, until a line reaches it again.
    void errorBarShowsAnUnwritableLogFile()
    {
        test::UiFixture fixture;
        QWidget page;
        auto *bar = new StartupErrorBar(fixture.state, &page);
        fixture.state.logFileError = u"install-log.txt: No space left on device"_s;
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->bar()->isHidden());
        QVERIFY(bar->saveBar()->isHidden());
        QVERIFY(!bar->logBar()->isHidden());
        QCOMPARE(bar->logBar()->title(), u"כתיבת היומן לקובץ נכשלה"_s);
        // The log bar's message is a fixed explanation followed by the error text, which is passed
        // through unchanged.
        QCOMPARE(bar->logBar()->message(),
                 u"השורות החדשות נשמרות בזיכרון וייכתבו לקובץ כשהכתיבה תתאפשר שוב. "
                 u"install-log.txt: No space left on device"_s);
        fixture.state.logFileError.reset();
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QVERIFY(bar->isHidden());
    }

    // Per the rows, the bar shows only once locating is over and winget was not found. It stays
    // hidden while locating and after winget is found.
    void wingetMissingBarOnlyOnceLocatingHasFailed_data()
    {
        QTest::addColumn<bool>("initializing");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("shown");
        QTest::newRow("still locating") << true << false << false;
        QTest::newRow("found") << false << true << false;
        QTest::newRow("missing") << false << false << true;
    }
    void wingetMissingBarOnlyOnceLocatingHasFailed()
    {
        QFETCH(bool, initializing);
        QFETCH(bool, found);
        QFETCH(bool, shown);
        test::UiFixture fixture;
        QWidget page;
        auto *bar = new WingetMissingBar(fixture.state, &page);
        fixture.state.initializing = initializing;
        fixture.state.wingetFound = found;
        Q_EMIT fixture.state.changed();
        fixture.settle();
        QCOMPARE(!bar->isHidden(), shown);
        // The title and message are set whether or not the bar is shown.
        QCOMPARE(bar->bar()->title(), u"winget לא נמצא במחשב"_s);
        QCOMPARE(bar->bar()->message(),
                 u"כדי לחפש ולהתקין צריך את \"App Installer\" של מיקרוסופט. התקן אותו מהחנות ואז "
                 u"הפעל מחדש את התוכנה."_s);
    }

    void storeLinkStartsCmd()
    {
        // The simulated machine records each tool call made during the test, so the click can be
        // checked without starting a real process.
        test::SimMachine machine;
        test::UiFixture fixture;
        fixture.state.initializing = false;
        WingetMissingBar bar(fixture.state);
        auto *button = bar.findChild<QPushButton *>(u"openAppInstallerButton"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"פתח את App Installer בחנות"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        // QTRY_COMPARE keeps polling until the call is recorded.
        QTRY_COMPARE(machine.calls().size(), 1);
        const QJsonObject call = machine.calls().first().toObject();
        QCOMPARE(call[u"tool"_s].toString(), u"cmd"_s);
        // The expected arguments run `start` through cmd. The empty argument sits where `start`
        // takes its window title, so the link that follows is what `start` opens.
        QCOMPARE(call[u"args"_s].toArray().toVariantList(),
                 QVariantList({u"/c"_s, u"start"_s, QString(),
                               u"ms-windows-store://pdp/?ProductId=9NBLGGH4NNS1"_s}));
    }
};

QTEST_MAIN(TestSharedElements)
#include "tst_shared_elements.moc"
