#pragma once

#include <QString>

namespace tolvane {

// The longest printable line, in UTF-16 units, before the mark that says it was cut.
inline constexpr qsizetype kPrintableLineLimit = 4000;

// `text` with every character that acts on a terminal or splits a line shown as an escape
// instead: tab, line feed and carriage return as \t \n \r; the other C0 controls and DEL as
// \xHH ("\x1b", "\x00"); the C1 controls (U+0080–U+009F), the explicit bidi embeddings and
// overrides (U+202A–U+202E, which reorder whatever follows) and the line and paragraph
// separators (U+2028, U+2029) as \uHHHH. Hebrew and everything else stays, the bidi isolates
// and marks too (our own texts keep mixed Hebrew and Latin readable with them), and so does
// the backslash: the result is for reading, not for decoding.
QString escapeControlCharacters(const QString &text);

// One line of the log or of tolvanectl's output: escapeControlCharacters, then, beyond
// kPrintableLineLimit units, cut (never inside a surrogate pair) and marked with
// texts::lineCut.
QString printableLine(const QString &text);

} // namespace tolvane
