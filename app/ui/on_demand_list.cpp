#include "ui/on_demand_list.h"

#include <QApplication>
#include <QFocusEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace tolvane {

namespace {

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible()
           && !widget->focusProxy();
}

} // namespace

OnDemandList::OnDemandList(int rowHeight, CreateRow create, BindRow bind, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(rowHeight)
    , m_create(std::move(create))
    , m_bind(std::move(bind))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list itself takes the focus for scrolling by keyboard (arrows, Page Up/Down) and
    // when the row holding the focus scrolls out of view.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // A control that gets the focus (by Tab or by click) is scrolled fully into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (const QWidget *row = rowOf(now))
            ensureVisible(indexOf(row));
    });
}

void OnDemandList::setRowSpacing(int spacing)
{
    m_spacing = spacing;
    updateScrollRange();
    layoutRows();
}

void OnDemandList::setListMargins(const QMargins &margins)
{
    m_margins = margins;
    updateScrollRange();
    layoutRows();
}

void OnDemandList::setCount(int count)
{
    m_count = qMax(0, count);
    updateScrollRange();
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        if (it.key() < m_count)
            m_bind(it.value(), it.key());
    }
    layoutRows();
}

void OnDemandList::rebindAll()
{
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        m_bind(it.value(), it.key());
    }
}

int OnDemandList::indexOf(const QWidget *row) const
{
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        if (it.value() == row)
            return it.key();
    }
    return -1;
}

QList<QWidget *> OnDemandList::liveRows() const
{
    QList<int> indices = m_live.keys();
    std::sort(indices.begin(), indices.end());
    QList<QWidget *> rows;
    rows.reserve(indices.size());
    for (int index : indices) {
        rows.append(m_live.value(index));
    }
    return rows;
}

void OnDemandList::ensureVisible(int index)
{
    if (index < 0 || index >= m_count)
        return;
    const int top = m_margins.top() + index * pitch();
    const int bottom = top + m_rowHeight;
    const int height = viewport()->height();
    int value = verticalScrollBar()->value();
    if (top < value)
        value = top;
    else if (bottom > value + height)
        value = bottom - height;
    verticalScrollBar()->setValue(value);
    layoutRows();
}

void OnDemandList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void OnDemandList::scrollContentsBy(int, int dy)
{
    // The rows in view move with the pixels already drawn; only the rows that come into view
    // are bound and painted.
    viewport()->scroll(0, dy);
    layoutRows();
}

QRect OnDemandList::rowRect(int index) const
{
    const int width = viewport()->width() - m_margins.left() - m_margins.right();
    return {m_margins.left(), m_margins.top() + index * pitch() - verticalScrollBar()->value(),
            qMax(0, width), m_rowHeight};
}

void OnDemandList::updateScrollRange()
{
    const int content
        = m_count == 0 ? 0 : m_margins.top() + m_count * pitch() - m_spacing + m_margins.bottom();
    const int height = viewport()->height();
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(qMax(1, pitch() / 2));
    verticalScrollBar()->setRange(0, qMax(0, content - height));
}

void OnDemandList::layoutRows()
{
    int first = 0;
    int last = -1;
    const int height = viewport()->height();
    if (m_count > 0 && height > 0) {
        const int scroll = verticalScrollBar()->value() - m_margins.top();
        first = qBound(0, scroll / pitch(), m_count - 1);
        last = qBound(0, (scroll + height) / pitch(), m_count - 1);
    }
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it.key() >= first && it.key() <= last) {
            ++it;
            continue;
        }
        QWidget *row = it.value();
        // The focus stays in the list, not on a control that now shows another item.
        if (row->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        row->hide();
        m_spare.append(row);
        it = m_live.erase(it);
    }
    for (int index = first; index <= last; ++index) {
        QWidget *row = m_live.value(index);
        if (row) {
            row->setGeometry(rowRect(index));
            continue;
        }
        if (!m_spare.isEmpty()) {
            row = m_spare.takeLast();
        } else {
            row = m_create();
            row->setParent(viewport());
            ++m_created;
        }
        m_bind(row, index);
        m_live.insert(index, row);
        row->setGeometry(rowRect(index));
        row->show();
    }
}

QWidget *OnDemandList::rowOf(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == viewport())
            return m_live.key(w, -1) >= 0 ? w : nullptr;
    }
    return nullptr;
}

QList<QWidget *> OnDemandList::focusableControls(QWidget *row) const
{
    // In the row's own focus order (creation order unless the row reorders it).
    QList<QWidget *> controls;
    for (QWidget *w = row->nextInFocusChain(); w != row && row->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (takesTabFocus(w))
            controls.append(w);
    }
    if (takesTabFocus(row))
        controls.prepend(row);
    return controls;
}

bool OnDemandList::focusInRow(int index, bool first)
{
    ensureVisible(index);
    QWidget *row = m_live.value(index);
    if (!row)
        return false;
    const QList<QWidget *> controls = focusableControls(row);
    if (controls.isEmpty())
        return false;
    (first ? controls.first() : controls.last())
        ->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool OnDemandList::leaveList(bool next)
{
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!isAncestorOf(w) && w->window() == window() && takesTabFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Tab walks the controls of the items in item order, one row after another, and scrolls the
// next row into view; from the last control of the last item it leaves the list. Backtab goes
// back the same way, through the list itself to the control before it.
bool OnDemandList::focusNextPrevChild(bool next)
{
    QWidget *focused = QApplication::focusWidget();
    QWidget *row = rowOf(focused);
    int index = row ? indexOf(row) : -1;
    if (row) {
        const QList<QWidget *> controls = focusableControls(row);
        const qsizetype at = controls.indexOf(focused);
        const qsizetype to = at + (next ? 1 : -1);
        if (at >= 0 && to >= 0 && to < controls.size()) {
            controls[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } else if (focused == this) {
        if (!next)
            return leaveList(false);
        // From the list itself into the first row in view.
        const QList<QWidget *> rows = liveRows();
        index = rows.isEmpty() ? m_count : indexOf(rows.first()) - 1;
    } else {
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    for (int i = index + (next ? 1 : -1); i >= 0 && i < m_count; i += next ? 1 : -1) {
        if (focusInRow(i, next))
            return true;
    }
    if (!next) {
        // Back onto the list itself (not a Backtab arrival, which would go to the rows again).
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return leaveList(true) || QAbstractScrollArea::focusNextPrevChild(next);
}

void OnDemandList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Backtab from the control after the list arrives at the last row in view, so that going
    // back walks the items upwards as going forward walks them down.
    if (event->reason() == Qt::BacktabFocusReason) {
        const QList<QWidget *> rows = liveRows();
        if (!rows.isEmpty())
            focusInRow(indexOf(rows.last()), false);
    }
}

} // namespace tolvane
