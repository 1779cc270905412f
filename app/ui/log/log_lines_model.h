#pragma once

#include <QAbstractListModel>
#include <QList>

namespace tolvane {

class AppState;

// The lines of this run's activity log, one row per line, oldest first: the line under the
// display role, the direction it reads in (dirOf) under DirectionRole and that direction's start
// side under the alignment role. The rows follow the log when asked (catchUp): the lines logged
// since become rows at the end in one insertion, and the rows of the lines that the log dropped
// at its start (500 when it passes 3000) go.
class LogLinesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int DirectionRole = Qt::UserRole; // Qt::LayoutDirection

    explicit LogLinesModel(const AppState &state, QObject *parent = nullptr);

    // Brings the rows in step with the log. A log that keeps none of the rows (cleared, or
    // trimmed past all of them) resets the model.
    void catchUp();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Line
    {
        QString text;
        Qt::LayoutDirection direction;
    };

    static Line lineOf(const QString &text);

    const AppState &m_state;
    QList<Line> m_lines;
    qsizetype m_unseen = 0; // lines logged since the last catchUp
};

} // namespace tolvane
