/*
 * Keeps rows that mirror AppState::logLines, each paired with the direction dirOf gives it. The
 * constructor copies the current log and afterwards only counts logged signals. catchUp turns that
 * count into row removals at the start and insertions at the end, so the rows change only when
 * catchUp is called.
 */
#include "ui/log/log_lines_model.h"

#include "state/app_state.h"
#include "ui/text_label.h"

namespace tolvane {

LogLinesModel::LogLinesModel(const AppState &state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
    m_lines.reserve(state.logLines.size());
    for (const QString &line : state.logLines)
        m_lines.append(lineOf(line));
    connect(&state, &AppState::logged, this, [this] { ++m_unseen; });
}

void LogLinesModel::catchUp()
{
    // The log grows at its end and loses lines only at its start: the rows to keep are the
    // last of those the log held before the new lines.
    const QStringList &log = m_state.logLines;
    // The count is reset and capped at the log's size, since more lines may have been logged than
    // the log still holds.
    const qsizetype added = qMin(std::exchange(m_unseen, 0), log.size());
    // This is the number of rows to drop from the start. With 3000 rows, 600 unseen lines and a
    // log of 3100, gone = 3000 − (3100 − 600) = 500.
    const qsizetype gone = m_lines.size() - (log.size() - added);
    // A negative count, or one equal to all existing rows, means the rows cannot be matched to a
    // kept part of the log, so they are rebuilt from the whole log.
    if (gone < 0 || (gone == m_lines.size() && gone > 0)) {
        beginResetModel();
        m_lines.clear();
        for (const QString &line : log)
            m_lines.append(lineOf(line));
        endResetModel();
        return;
    }
    if (gone > 0) {
        // Removal comes first, so the inserted rows are numbered from the end of the trimmed list.
        beginRemoveRows({}, 0, int(gone - 1));
        m_lines.remove(0, gone);
        endRemoveRows();
    }
    if (added > 0) {
        const int first = int(m_lines.size());
        beginInsertRows({}, first, int(first + added - 1));
        // The new rows are the log's last `added` lines.
        for (qsizetype i = log.size() - added; i < log.size(); ++i)
            m_lines.append(lineOf(log[i]));
        endInsertRows();
    }
}

int LogLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogLinesModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes, and indexes with a parent, give an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line &line = m_lines[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return line.text;
    case DirectionRole:
        return QVariant::fromValue(line.direction);
    case Qt::TextAlignmentRole:
        // The line is aligned to the start side of its own direction and centred vertically.
        return int(leadingAlignment(line.direction) | Qt::AlignVCenter);
    default:
        return {};
    }
}

LogLinesModel::Line LogLinesModel::lineOf(const QString &text)
{
    return {text, dirOf(text)};
}

} // namespace tolvane
