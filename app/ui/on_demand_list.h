#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include <functional>

namespace tolvane {

// A vertical list of equally tall rows, built only while they are in view. Pages with hundreds
// or thousands of items (the programs page, search results, the queue) show a few dozen real
// widgets at a time: rows that scroll out of view are kept aside and bound to the items that
// scroll in. Because the rows are ordinary widgets, every control in them keeps its keyboard
// focus, tooltips, context menu and drag handling; Tab and Backtab walk the items in order
// and scroll the next row into view (building it when needed).
//
// The owner says how a row is made and how it shows item `index`. Binding is called again
// whenever the items may have changed (setCount, rebindAll), so a row's bind must compare and
// touch only what differs: then an announcement that changed one item repaints that item's
// controls and nothing else.
//
//     auto *list = new OnDemandList(
//         kRowHeight, [] { return new ResultCard; },
//         [this](QWidget *row, int index) {
//             static_cast<ResultCard *>(row)->setResult(m_results[index]);
//         });
//     list->setCount(m_results.size()); // again after every change; rows in view rebind
class OnDemandList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using CreateRow = std::function<QWidget *()>;
    using BindRow = std::function<void(QWidget *row, int index)>;

    OnDemandList(int rowHeight, CreateRow create, BindRow bind, QWidget *parent = nullptr);

    // Space between neighbouring rows and around all of them.
    void setRowSpacing(int spacing);
    void setListMargins(const QMargins &margins);

    // The number of items. Every row in view is bound again (the items behind the indices may
    // have changed); rows past the end are put aside.
    void setCount(int count);
    int count() const { return m_count; }
    // Binds every row in view again, for a change of the items without a change of their
    // number.
    void rebindAll();

    // The row showing item `index`, or nullptr while that item is not in view.
    QWidget *rowAt(int index) const { return m_live.value(index); }
    // The item a row of this list shows (-1 for another widget or a row put aside).
    int indexOf(const QWidget *row) const;
    // The rows built and bound now, in item order.
    QList<QWidget *> liveRows() const;
    // Every widget created so far (those in view and those put aside).
    int createdRowCount() const { return m_created; }

    // Scrolls as little as possible so that item `index` is fully in view; its row is built.
    void ensureVisible(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int pitch() const { return m_rowHeight + m_spacing; }
    QRect rowRect(int index) const;
    void updateScrollRange();
    // Puts the rows of items out of view aside and builds or moves the rows in view.
    void layoutRows();
    // The row of this list that holds `widget`, or nullptr.
    QWidget *rowOf(QWidget *widget) const;
    QList<QWidget *> focusableControls(QWidget *row) const;
    // Focuses the first or last control of item `index`'s row, scrolled into view; false when
    // that row has none.
    bool focusInRow(int index, bool first);
    // Moves the focus to the first control before or after the list; false when there is none.
    bool leaveList(bool next);

    const int m_rowHeight;
    int m_spacing = 6;
    QMargins m_margins;
    CreateRow m_create;
    BindRow m_bind;
    int m_count = 0;
    int m_created = 0;
    QHash<int, QWidget *> m_live; // item index → its row
    QList<QWidget *> m_spare;     // rows put aside, hidden
};

} // namespace tolvane
