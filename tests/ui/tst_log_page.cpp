// The log page: the lines of this run in order, each in its own direction and aligned at that
// direction's side, the list following the log's growth and trimming, copy, and Explorer.
#include "child_processes.h"
#include "sim_machine.h"
#include "ui_fixture.h"

#include "ui/log/log_page.h"
#include "ui/page_header.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Which columns of line `index` hold ink as the window draws it, in the list's viewport
// coordinates from the row's left edge (the card behind the list is the background).
QList<bool> inkColumns(QWidget &window, const LogPage &page, int index)
{
    QListView *list = page.list();
    const QRect row = list->visualRect(list->model()->index(index, 0));
    const QImage image = window.grab().toImage();
    const QPoint origin = list->viewport()->mapTo(&window, QPoint(0, 0));
    const QColor card = theme().card;
    const auto isInk = [&](int x, int y) {
        const QColor pixel = image.pixelColor(origin + QPoint(x, y));
        return qAbs(pixel.red() - card.red()) + qAbs(pixel.green() - card.green())
                   + qAbs(pixel.blue() - card.blue())
               > 120;
    };
    QList<bool> columns;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y)
            ink = isInk(x, y);
        columns.append(ink);
    }
    return columns;
}

// The middle of the widest run of blank columns between the first and the last ink.
int widestGapCentre(const QList<bool> &columns)
{
    const int first = int(columns.indexOf(true));
    const int last = int(columns.lastIndexOf(true));
    int bestStart = first;
    int bestLength = 0;
    for (int x = first; x <= last;) {
        int end = x;
        while (end <= last && !columns[end])
            ++end;
        if (end - x > bestLength) {
            bestStart = x;
            bestLength = end - x;
        }
        x = end + 1;
    }
    return bestStart + bestLength / 2;
}

} // namespace

class TestLogPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareApplication(*qApp);
        test::watchForAbandonedProcesses();
    }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void emptyLogShowsHeaderAndCopiesEmptyText()
    {
        test::UiFixture fixture;
        LogPage page(fixture.state);
        auto *header = page.findChild<PageHeader *>();
        QVERIFY(header);
        QCOMPARE(header->titleLabel()->text(), u"יומן"_s);
        QCOMPARE(header->subtitleLabel()->text(), fixture.state.logFile);
        QVERIFY(page.shownLines().isEmpty());
        QCOMPARE(page.list()->model()->rowCount(), 0);

        QGuiApplication::clipboard()->setText(u"left over"_s);
        QTest::mouseClick(page.findChild<QPushButton *>(u"copyLogButton"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void linesInOrderAndCopyJoinsThem()
    {
        test::UiFixture fixture;
        LogPage page(fixture.state);
        fixture.state.log(u"ראשונה"_s);
        fixture.state.log(u"> winget list"_s);
        // A message of several lines stays one entry of the list.
        fixture.state.log(u"first\nsecond"_s);
        test::UiFixture::settle();
        QCOMPARE(page.shownLines(), fixture.state.logLines);
        QCOMPARE(page.list()->model()->rowCount(), 3);

        QTest::mouseClick(page.findChild<QPushButton *>(u"copyLogButton"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), fixture.state.logLines.join(u'\n'));
        QVERIFY(!QGuiApplication::clipboard()->text().endsWith(u'\n'));
    }

    // Lines can be selected in the list and copied with Ctrl+C or its context menu's "העתק":
    // the selected lines in the log's order, joined by line feeds.
    void selectedLinesCopy()
    {
        test::UiFixture fixture;
        LogPage page(fixture.state);
        for (const QString &message : {u"אחת"_s, u"two\nlines"_s, u"three"_s, u"ארבע"_s})
            fixture.state.log(message);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::UiFixture::settle();
        QListView *list = page.list();
        QAbstractItemModel *model = list->model();
        // Chosen from the bottom up: the copy still runs oldest first.
        list->selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select);
        list->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
        const QString expected = fixture.state.logLines[1] + u'\n' + fixture.state.logLines[3];

        QGuiApplication::clipboard()->clear();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        QGuiApplication::clipboard()->clear();
        QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(list->actions().size(), 1);
        QCOMPARE(list->actions()[0]->text(), u"העתק"_s);
        list->actions()[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    void eachLineHasItsDirectionAndSide_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("hebrew then a path")
            << u"winget נמצא: C:\\Users\\me\\AppData\\Local\\winget.exe"_s << Qt::RightToLeft;
        QTest::newRow("hebrew only") << u"נשמר"_s << Qt::RightToLeft;
        QTest::newRow("command echo") << u"> winget install --id Git.Git -e"_s << Qt::LeftToRight;
        QTest::newRow("digits and punctuation") << u"12 / 34 ..."_s << Qt::LeftToRight;
        // A wide gap inside the message: it lies after the time stamp in reading order, so on
        // the left of a line read right to left and on the right of one read left to right.
        QTest::newRow("hebrew, a gap, a latin letter")
            << u"א%1z"_s.arg(QString(30, u' ')) << Qt::RightToLeft;
        QTest::newRow("latin, a gap, a latin letter")
            << u"a%1z"_s.arg(QString(30, u' ')) << Qt::LeftToRight;
    }
    void eachLineHasItsDirectionAndSide()
    {
        QFETCH(QString, message);
        QFETCH(Qt::LayoutDirection, direction);
        test::UiFixture fixture;
        // The window's direction is right to left; the list's own is left to right.
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(900, 500);
        auto *page = new LogPage(fixture.state, &window);
        page->resize(window.size());
        // One line of the other kind before it, so the list is not all of one direction.
        fixture.state.log(direction == Qt::RightToLeft ? u"> echo"_s : u"שלום"_s);
        fixture.state.log(message);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::UiFixture::settle();

        QCOMPARE(page->list()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(page->lineDirection(1), direction);
        // Where the text is drawn: at the left edge left to right, at the right edge right to
        // left (the line is far shorter than the list; the item's own text margin aside).
        const QList<bool> ink = inkColumns(window, *page, 1);
        const int room = int(ink.size());
        const int left = int(ink.indexOf(true));
        const int right = int(ink.lastIndexOf(true));
        QVERIFY2(left >= 0, "the line is drawn");
        QVERIFY2(right - left < room - 100, "the line is far shorter than the list");
        if (direction == Qt::RightToLeft) {
            QVERIFY2(right > room - 10,
                     qPrintable(u"right edge at %1 of %2"_s.arg(right).arg(room)));
        } else {
            QVERIFY2(left < 10, qPrintable(u"left edge at %1"_s.arg(left)));
        }
        if (message.contains(u"   "_s)) {
#ifdef Q_OS_WIN
            // The Windows tests run under wine here, where Qt's offscreen platform finds no
            // fonts: every character, each blank too, is drawn as a box, and no gap shows.
            QSKIP("the gap is checked on Linux; under wine every character is drawn as a box");
#endif
            const int gap = widestGapCentre(ink);
            const bool gapOnTheLeft = gap < (left + right) / 2;
            QVERIFY2(gapOnTheLeft == (direction == Qt::RightToLeft),
                     qPrintable(u"gap at %1 in %2..%3"_s.arg(gap).arg(left).arg(right)));
        }
    }

    // A line longer than the list wraps at its width, a line feed inside a message shows as
    // "\n" on its one line (no message starts a line of its own), and each is drawn whole: its
    // row is as tall as its lines.
    void longLinesWrapAndLineFeedsShowEscaped()
    {
        test::UiFixture fixture;
        LogPage page(fixture.state);
        page.resize(700, 500);
        fixture.state.log(u"short"_s);
        fixture.state.log(u"word "_s.repeated(100).trimmed());
        fixture.state.log(u"first\nsecond\nthird"_s);
        fixture.state.log(u"מילה "_s.repeated(100).trimmed());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::UiFixture::settle();

        QListView *list = page.list();
        const auto height = [list](int row) {
            return list->visualRect(list->model()->index(row, 0)).height();
        };
        const int one = height(0);
        const QString widths
            = u"rows %1 %2 %3 %4 high"_s.arg(one).arg(height(1)).arg(height(2)).arg(height(3));
        // 500 characters at the width of a 700-pixel page take at least four lines.
        QVERIFY2(height(1) >= 4 * one - 4, qPrintable(widths));
        QVERIFY2(height(2) >= one - 4 && height(2) <= one + 4, qPrintable(widths));
        QVERIFY(fixture.state.logLines[2].endsWith(u"] first\\nsecond\\nthird"_s));
        QVERIFY2(height(3) >= 4 * one - 4, qPrintable(widths));
        QVERIFY2(list->visualRect(list->model()->index(1, 0)).width() <= list->viewport()->width(),
                 "no wider than the list");
    }

    // The log keeps 3000 lines and drops 500 at the start when it passes them; the list follows
    // both when it refreshes once after all of them and when it has refreshed just before.
    void trimmedLogIsShownAsIs_data()
    {
        QTest::addColumn<int>("beforeRefresh");
        QTest::newRow("3001 at once") << 0;
        QTest::newRow("2999, refresh, 2 more") << 2999;
        QTest::newRow("3000, refresh, 1 more") << 3000;
    }
    void trimmedLogIsShownAsIs()
    {
        QFETCH(int, beforeRefresh);
        test::UiFixture fixture;
        LogPage page(fixture.state);
        // Every third line Hebrew, so that each line's own direction is checked after the cut.
        const auto message = [](int i) {
            return i % 3 == 0 ? u"שורה %1"_s.arg(i) : u"line %1"_s.arg(i);
        };
        int logged = 0;
        for (; logged < beforeRefresh; ++logged)
            fixture.state.log(message(logged));
        test::UiFixture::settle();
        for (; logged < 3001; ++logged)
            fixture.state.log(message(logged));
        test::UiFixture::settle();

        QCOMPARE(fixture.state.logLines.size(), 2501);
        QCOMPARE(page.shownLines(), fixture.state.logLines);
        for (int i = 0; i < 2501; ++i) {
            const QString &line = fixture.state.logLines[i];
            if (page.lineDirection(i) != dirOf(line)
                || page.lineAlignment(i) != leadingAlignment(dirOf(line)))
                QFAIL(
                    qPrintable(u"line %1 (%2) has the wrong direction or side"_s.arg(i).arg(line)));
        }
        QTest::mouseClick(page.findChild<QPushButton *>(u"copyLogButton"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), fixture.state.logLines.join(u'\n'));
    }

    // The list follows the log by rows: lines logged become rows inserted at the end, lines the
    // log trimmed are rows removed at the start; only a log emptied under it resets it.
    void rowsFollowTheLog_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("reset");
        QTest::newRow("lines added") << 3 << false << 2 << 2 << 0 << false;
        QTest::newRow("trimmed at the 3001st line") << 2999 << false << 2 << 2 << 500 << false;
        QTest::newRow("cleared") << 3 << true << 0 << 0 << 0 << true;
        QTest::newRow("cleared, then a line") << 3 << true << 1 << 0 << 0 << true;
    }
    void rowsFollowTheLog()
    {
        QFETCH(int, before);
        QFETCH(bool, clear);
        QFETCH(int, added);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(bool, reset);
        test::UiFixture fixture;
        LogPage page(fixture.state);
        for (int i = 0; i < before; ++i)
            fixture.state.log(u"line %1"_s.arg(i));
        test::UiFixture::settle();
        QAbstractItemModel *model = page.list()->model();
        int insertedRows = 0;
        int removedRows = 0;
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [&](const QModelIndex &, int first, int last) {
                             QCOMPARE(last, model->rowCount() - 1); // at the end
                             insertedRows += last - first + 1;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [&](const QModelIndex &, int first, int last) {
                             QCOMPARE(first, 0); // at the start
                             removedRows += last - first + 1;
                         });
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        if (clear) {
            fixture.state.logLines.clear();
            Q_EMIT fixture.state.changed();
        }
        for (int i = 0; i < added; ++i)
            fixture.state.log(u"new %1"_s.arg(i));
        test::UiFixture::settle();

        QCOMPARE(page.shownLines(), fixture.state.logLines);
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(!resets.isEmpty(), reset);
    }

    // Anchored at the bottom: the newest line is in view when the page opens on a full log and
    // after lines are added, unless the user has scrolled away from the bottom.
    void staysAtTheNewestLineUnlessScrolledAway()
    {
        test::UiFixture fixture;
        for (int i = 0; i < 2990; ++i)
            fixture.state.log(i % 2 ? u"line %1"_s.arg(i) : u"שורה %1"_s.arg(i));
        LogPage page(fixture.state);
        page.resize(700, 400);
        QListView *list = page.list();
        const auto newestInView = [list] {
            const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
            return list->viewport()->rect().contains(list->visualRect(newest));
        };
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        test::UiFixture::settle();
        QVERIFY(newestInView());

        for (int i = 0; i < 20; ++i)
            fixture.state.log(u"newest %1"_s.arg(i));
        test::UiFixture::settle();
        QVERIFY(newestInView());
        QCOMPARE(page.shownLines(), fixture.state.logLines);

        QScrollBar *scroll = list->verticalScrollBar();
        scroll->setValue(0);
        fixture.state.log(u"one more"_s);
        test::UiFixture::settle();
        QCOMPARE(scroll->value(), 0);
    }

    void openFolderStartsExplorerSelectingTheLogFile()
    {
        test::SimMachine machine;
        test::UiFixture fixture;
        LogPage page(fixture.state);
        QTest::mouseClick(page.findChild<QPushButton *>(u"openLogFolderButton"_s), Qt::LeftButton);
        QJsonArray explorer;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                explorer = {};
                for (const QJsonValue &call : machine.calls()) {
                    if (call[u"tool"].toString().startsWith(u"explorer"))
                        explorer.append(call[u"args"]);
                }
                return !explorer.isEmpty();
            }(),
            10000);
        QCOMPARE(explorer.size(), 1);
        QCOMPARE(explorer[0].toArray(), QJsonArray({u"/select,"_s, fixture.state.logFile}));
    }
};

QTEST_MAIN(TestLogPage)
#include "tst_log_page.moc"
