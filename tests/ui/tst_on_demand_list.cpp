// The on-demand list: rows exist only for the items in view and are reused as the list scrolls,
// binding follows the items, and the keyboard reaches every item's controls in order.
#include "ui/on_demand_list.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kRowHeight = 40;

// A row with two buttons naming its item; counts its bindings.
class Row : public QWidget
{
public:
    Row()
    {
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    void bind(const QString &item)
    {
        ++bindings;
        first->setText(item + u"/a"_s);
        second->setText(item + u"/b"_s);
        second->setToolTip(item);
    }

    QPushButton *first = new QPushButton;
    QPushButton *second = new QPushButton;
    int bindings = 0;
};

struct Harness
{
    explicit Harness(int count)
    {
        for (int i = 0; i < count; ++i) {
            items.append(QString::number(i));
        }
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        list = new OnDemandList(
            kRowHeight, [] { return new Row; },
            [this](QWidget *row, int index) { static_cast<Row *>(row)->bind(items[index]); });
        list->setRowSpacing(6);
        layout->addWidget(list, 1);
        layout->addWidget(after);
        window.resize(300, 400);
        window.show();
        list->setCount(items.size());
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    Row *row(int index) const { return static_cast<Row *>(list->rowAt(index)); }
    // The items of the rows in view, as "first-last".
    QString shown() const
    {
        const QList<QWidget *> rows = list->liveRows();
        if (rows.isEmpty())
            return {};
        return list->indexOf(rows.first()) == -1
                   ? QString()
                   : QString::number(list->indexOf(rows.first())) + u'-'
                         + QString::number(list->indexOf(rows.last()));
    }

    QWidget window;
    QPushButton *before = new QPushButton(u"before"_s);
    QPushButton *after = new QPushButton(u"after"_s);
    OnDemandList *list = nullptr;
    QStringList items;
};

} // namespace

class TestOnDemandList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A long list builds only the rows in view, and scrolling to its end reuses them.
    void buildsOnlyRowsInViewAndReusesThem()
    {
        Harness harness(2000);
        const int inView = harness.list->viewport()->height() / (kRowHeight + 6) + 1;
        QCOMPARE(harness.list->liveRows().size(), qMin(2000, inView));
        QCOMPARE(harness.shown(), u"0-"_s + QString::number(inView - 1));
        const int created = harness.list->createdRowCount();

        QScrollBar *bar = harness.list->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 3) {
            bar->setValue(value);
        }
        bar->setValue(bar->maximum());
        QVERIFY(harness.row(1999));
        QCOMPARE(harness.row(1999)->first->text(), u"1999/a"_s);
        QVERIFY2(harness.list->createdRowCount() <= created + 1,
                 "rows that left the view are reused for those that enter it");
        // Each row shows the item of its index and sits where that item belongs.
        for (QWidget *widget : harness.list->liveRows()) {
            const int index = harness.list->indexOf(widget);
            QCOMPARE(static_cast<Row *>(widget)->first->text(), QString::number(index) + u"/a"_s);
            QCOMPARE(widget->y(), index * (kRowHeight + 6) - bar->value());
        }
    }

    // setCount binds the rows in view again (the items behind the indices may have changed)
    // and puts aside the rows past a shorter end; an empty list shows no row.
    void setCountRebindsAndShrinks()
    {
        Harness harness(50);
        harness.items[1] = u"changed"_s;
        const int before = harness.row(1)->bindings;
        harness.list->setCount(3);
        QCOMPARE(harness.row(1)->bindings, before + 1);
        QCOMPARE(harness.row(1)->first->text(), u"changed/a"_s);
        QCOMPARE(harness.shown(), u"0-2"_s);
        QCOMPARE(harness.list->verticalScrollBar()->maximum(), 0);
        harness.list->setCount(0);
        QVERIFY(harness.list->liveRows().isEmpty());
        harness.list->setCount(50);
        QCOMPARE(harness.row(0)->first->text(), u"0/a"_s);
    }

    // Tab walks every control of every item in order, scrolling each row into view, and
    // leaves the list after the last item; Backtab comes back the same way. The list itself
    // is one stop before its rows (for scrolling by keyboard).
    void tabReachesEveryItemInOrder()
    {
        Harness harness(30);
        harness.before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), harness.list);
        QStringList reached;
        for (int step = 0; step < 2 + 30 * 2; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            QVERIFY(button);
            if (button == harness.after)
                break;
            if (harness.list->isAncestorOf(button)) {
                reached.append(button->text());
                // The focused control is fully in view.
                const QRect inList(button->mapTo(harness.list->viewport(), QPoint()),
                                   button->size());
                QVERIFY(harness.list->viewport()->rect().contains(inList));
            }
        }
        QCOMPARE(QApplication::focusWidget(), harness.after);
        QCOMPARE(reached.size(), 60);
        QCOMPARE(reached.first(), u"0/a"_s);
        QCOMPARE(reached[1], u"0/b"_s);
        QCOMPARE(reached.last(), u"29/b"_s);
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(reached[2 * i], QString::number(i) + u"/a"_s);
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), u"29/b"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), u"28/b"_s);
    }

    // A focused control whose row scrolls out of view does not stay focused on what the reused
    // row shows next: the focus goes to the list.
    void focusLeavesARowThatScrollsAway()
    {
        Harness harness(100);
        QPointer<QPushButton> button = harness.row(0)->second;
        button->setFocus(Qt::TabFocusReason);
        harness.list->verticalScrollBar()->setValue(harness.list->verticalScrollBar()->maximum());
        QCOMPARE(QApplication::focusWidget(), harness.list);
        QCOMPARE(harness.row(99)->second->toolTip(), u"99"_s);
    }
};

QTEST_MAIN(TestOnDemandList)
#include "tst_on_demand_list.moc"
