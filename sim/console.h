#pragma once

#include <QByteArray>
#include <QString>

namespace winsim {

// What the simulated programs write, as the real ones write it into a pipe: UTF-8 (unless
// said otherwise), Windows line ends, unbuffered so that pieces arrive as they are written.
void writeOut(const QByteArray &bytes);
void writeErr(const QByteArray &bytes);
void printLine(const QString &line);    // line + CRLF on standard output
void printErrLine(const QString &line); // line + CRLF on standard error

#ifdef Q_OS_WIN
// The handle that standard output (error: standard error) is written through: the standard
// handle, or the console's own (CONOUT$) where it is null, as wine's pseudo-console leaves a
// child's standard handles.
void *standardHandle(bool error);
#endif

// Standard output is a console (a terminal on POSIX, a console screen buffer on Windows),
// not a pipe or a file: the real winget then draws its progress in VT mode.
bool outputIsConsole();

// Ends the program with a Windows exit code (32 bits), leaving the full code in the side
// channel that the process layer reads on POSIX systems.
[[noreturn]] void exitWith(qint64 code);

// Sleeps, flushing nothing (the writers above do not buffer).
void sleepMs(int milliseconds);

} // namespace winsim
