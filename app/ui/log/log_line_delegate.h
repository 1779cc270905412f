#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

namespace tolvane {

// Draws a line of the log in its own direction (LogLinesModel::DirectionRole) rather than the
// list's, wrapped at the list's width.
//
// The list lays all its rows out again whenever rows come or go, up to ten times a second
// while a streamed install logs its output: measuring 3,000 wrapped lines each time, the window
// took 0.3 of a core at 1,000 lines a second instead of 0.2. A line's size depends only on its
// text, the font and the width, so each text is measured once for the width and font in use.
class LogLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    mutable QHash<QString, QSize> m_sizes;
    mutable int m_width = -1;
    mutable QFont m_font;
};

} // namespace tolvane
