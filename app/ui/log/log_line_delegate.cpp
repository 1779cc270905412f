/*
 * Caches measured row heights by line text and gives each drawn row the direction that
 * LogLinesModel stores for its line.
 */
#include "ui/log/log_line_delegate.h"

#include "ui/log/log_lines_model.h"

namespace tolvane {

QSize LogLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Sizes of lines the log has since dropped go too, once they outnumber the rows.
    if (option.rect.width() != m_width || option.font != m_font
        || m_sizes.size() > 2 * index.model()->rowCount()) {
        // The cache is dropped when the width or font changes, or once it holds more than twice
        // the model's rows, for example 6001 entries against 3000 rows.
        m_sizes.clear();
        m_width = option.rect.width();
        m_font = option.font;
    }
    const QString text = index.data().toString();
    const auto found = m_sizes.constFind(text);
    if (found != m_sizes.cend())
        return *found;
    // The base delegate measures only on a miss, and duplicate texts share one entry.
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    m_sizes.insert(text, size);
    return size;
}

void LogLineDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // This direction replaces the list's, so the base delegate lays out and wraps the line from
    // its own start side.
    option->direction = index.data(LogLinesModel::DirectionRole).value<Qt::LayoutDirection>();
}

} // namespace tolvane
