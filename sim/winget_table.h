#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace winsim {

// Terminal cells of a text as winget counts them (UTF8ColumnWidth): the NFC form walked by
// grapheme clusters, 2 for a cluster whose first code point is East-Asian wide or full-width,
// else 1.
int wingetWidth(const QString &text);

// Writes a table as winget's TableOutput does into a pipe: each column as wide as its widest
// title or value, one blank between columns, no padding after the last; columns whose values
// are all empty left out. `classic` (before 1.29): the console counts as 120 wide, so only the
// first 50 rows size the columns and a table of 120 or more is shrunk (widest column first) to
// 119; a value wider than its column is cut and ends in "…".
void printTable(const QStringList &titles, const QList<QStringList> &rows, bool classic);

} // namespace winsim
