#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace tolvane {

// A console table of winget: rows of cell texts, each trimmed.
using Table = QList<QStringList>;

// Terminal cells of one grapheme cluster as winget counts them: 2 when its first code point is
// wide (East-Asian wide and full-width ranges, emoji), else 1. Combining marks join the cluster
// of their base and so count nothing of their own; a direction mark or a maqaf standing alone is
// a cluster of one cell.
int clusterCells(char32_t firstCodePoint);

// Cuts the captured output of `winget list` or `winget search` into rows. Spinner residue and
// carriage-return redraws are cleaned away; output that holds no table gives an empty table.
// A header title that follows a single blank begins a column only when the rows begin values
// there: some localized titles hold a blank (Korean "장치 ID").
Table parseTable(const QString &text);

// Cuts a table out of output that arrives in pieces: each row as soon as its line is complete,
// so that little is left to do when the output ends. The rows are those parseTable gives for
// the whole output. Whether a title after a single blank begins a column is only known from
// every row: until then it is taken to begin one.
class TableReader
{
public:
    TableReader();
    ~TableReader();
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;

    // Takes the next piece of output.
    void add(const QString &text);
    // Ends the output. False when the rows so far were cut anew: the last rows showed that a
    // title after a single blank begins no column.
    bool finish();
    // The rows cut so far: only more are added to them, until finish.
    const Table &rows() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Cuts one table line at the column starts (display cells, at least one start): exactly one
// trimmed text per start. A character belongs to the column its grapheme cluster starts in.
QStringList sliceByCells(QStringView line, const QList<int> &starts);

} // namespace tolvane
