#pragma once

#include "platform/stream_handler.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

struct VTerm;
struct VTermScreen;

namespace tolvane {

// Reads what a program draws into a pseudo-console and turns it into the events a streamed run
// gives through a pipe (StreamHandler): each finished line once, and progress as a fraction.
// A console is a screen, not a stream: the program redraws its current line (carriage return,
// erase-line), hides the cursor, colours its bar. A terminal emulator (libvterm) keeps that
// screen, and this class reads it:
// - a line is finished once the cursor is below it (a line feed left it) or when it scrolls
//   off the top; it is handed on as its text then, and again only if it later reads otherwise
//   (a console that repaints its screen repaints the same text);
// - a line longer than the width fills its row and goes on in the next: rows that are full to
//   the last column are joined with the row after them;
// - progress comes from the taskbar sequence OSC 9 ; 4 ; state ; percent (states 1 normal,
//   2 error, 4 paused carry a percentage; 0 clears it and 3 is indeterminate: neither has one)
//   and, until such a sequence arrives, from the amount on the line being drawn ("37%",
//   "12.0 MB / 48.3 MB"). Once the program sends the sequence, the amount text is not read for
//   progress any more, so that two roundings of the same figure never make it go back.
// The bytes are UTF-8 (a character or an escape sequence may be cut between two reads);
// malformed bytes become U+FFFD. libvterm 0.1.4 keeps neither a character nor an OSC string
// that a write cut short (it passes on only the string's last piece), so the end of a read
// that holds either waits for the next read. REP (repeat the last character) is taken out:
// libvterm 0.1.4 can loop on it for ever, and no program read here sends it.
class PseudoConsoleReader
{
public:
    PseudoConsoleReader(int rows, int columns, std::function<void(const QString &)> onLine,
                        std::function<void(double)> onProgress);
    ~PseudoConsoleReader();
    PseudoConsoleReader(const PseudoConsoleReader &) = delete;
    PseudoConsoleReader &operator=(const PseudoConsoleReader &) = delete;

    void feed(QByteArrayView bytes);
    // The end of the run: what is left on the screen, the cursor's line included, is finished.
    void finish();

private:
    struct Row
    {
        bool dirty = false; // written since it was last looked at
        QString handedOn;   // the text of the line starting here that was last handed on
    };

    friend struct ReaderCallbacks; // libvterm's callbacks, in the source file

    void damage(int startRow, int endRow);
    void write(QByteArrayView bytes);
    void pushLine(const QString &text, bool full);
    void taskbarProgress(QByteArrayView command);
    void collectFinished(bool all);
    void readDrawnAmount();
    QString rowText(int row) const;
    bool rowFull(int row) const;
    void handOn(Row &row, const QString &text);

    VTerm *m_terminal;
    VTermScreen *m_screen;
    int m_rows;
    int m_columns;
    StreamHandler m_lines;
    std::function<void(double)> m_onProgress;
    QList<Row> m_rowState;
    QByteArray m_held;      // the end of the last read, kept back (see above)
    QString m_scrolledPart; // full rows of a line that began above the screen
    QString m_lastDrawn;    // the cursor's line as last read for its amount
    bool m_taskbarSeen = false;
};

} // namespace tolvane
