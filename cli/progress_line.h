#pragma once

#include <QString>

namespace tolvane::cli {

// The live percentage of a queue in a terminal, as winget draws its own: a line under the log,
// redrawn in place and cleared before each log line, so that the log above it stays as it is
// written. Into a file or a pipe nothing is drawn: there the output is the log alone.
class ProgressLine
{
public:
    ProgressLine();

    // Draws `text` in place of what was drawn; an empty text clears the line.
    void show(const QString &text);
    // Clears the line for a log line; the next show draws it again.
    void clear();

private:
    void write(const QString &text);

    bool m_terminal;
    QString m_shown;
};

} // namespace tolvane::cli
