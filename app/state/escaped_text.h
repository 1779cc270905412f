#pragma once

#include <QString>

namespace tolvane {

// A text as it is shown where hidden characters could mislead (a setting before it is
// confirmed): unchanged when it has no control or format characters and no lone surrogates,
// else as a JSON string in quotes, each such character as \uXXXX (\n, \t, \r, \", \\ as
// JSON writes them).
QString escapedText(const QString &text);

} // namespace tolvane
