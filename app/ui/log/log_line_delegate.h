#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

namespace tolvane {

// Draws a line of the log in its own direction (LogLinesModel::DirectionRole) rather than the
// list's, wrapped at the list's width.
//
// The list lays all its rows out again whenever rows come or go, up to ten times a second
// while a streamed install logs its output, and measuring every wrapped line each time would be
// the larger part of the window's work. A line's size depends only on its text, the font and
// the width, so each text is measured once for the width and font in use.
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
