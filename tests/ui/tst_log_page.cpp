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

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// The horizontal room of the line's first row inside the list: where its text starts and ends.
QRectF firstLineRect(const LogPage &page, int index)
{
    const QTextBlock block = page.list()->document()->findBlockByNumber(index);
    const QTextLine line = block.layout()->lineAt(0);
    return line.naturalTextRect();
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
        auto *header = page.findChild<PageHeader2 *>();
        QVERIFY(header);
        QCOMPARE(header->titleLabel()->text(), u"יומן"_s);
        QCOMPARE(header->subtitleLabel()->text(), fixture.state.logFile);
        QVERIFY(page.shownLines().isEmpty());
        QVERIFY(page.list()->document()->toPlainText().isEmpty());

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
        QCOMPARE(page.list()->document()->blockCount(), 3);

        QTest::mouseClick(page.findChild<QPushButton *>(u"copyLogButton"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), fixture.state.logLines.join(u'\n'));
        QVERIFY(!QGuiApplication::clipboard()->text().endsWith(u'\n'));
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
        // left (the line is far shorter than the list).
        const double width = page->list()->document()->textWidth();
        // Line coordinates run inside the document's margins.
        const double room = width - 2 * page->list()->document()->documentMargin();
        const QRectF line = firstLineRect(*page, 1);
        QVERIFY2(line.width() < room - 100, "the line is far shorter than the list");
        if (direction == Qt::RightToLeft) {
            QVERIFY2(line.right() > room - 2,
                     qPrintable(u"right edge at %1 of %2"_s.arg(line.right()).arg(room)));
        } else {
            QVERIFY2(line.left() < 2, qPrintable(u"left edge at %1"_s.arg(line.left())));
        }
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

    // Anchored at the bottom: the newest line is in view when the page opens on a full log and
    // after lines are added, unless the user has scrolled away from the bottom.
    void staysAtTheNewestLineUnlessScrolledAway()
    {
        test::UiFixture fixture;
        for (int i = 0; i < 2990; ++i)
            fixture.state.log(i % 2 ? u"line %1"_s.arg(i) : u"שורה %1"_s.arg(i));
        LogPage page(fixture.state);
        page.resize(700, 400);
        QTextEdit *list = page.list();
        const auto newestInView = [list] {
            QTextCursor end(list->document());
            end.movePosition(QTextCursor::End);
            return list->viewport()->rect().contains(list->cursorRect(end).center());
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
