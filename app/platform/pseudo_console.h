#pragma once

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QProcess;

namespace tolvane {

// The size a program run in a pseudo-console is told: wide, so that nothing winget draws wraps.
inline constexpr int kPseudoConsoleColumns = 240;
inline constexpr int kPseudoConsoleRows = 50;

// A pseudo-console for one run: the child's standard output and error are a console (isatty
// on POSIX, a console screen buffer on Windows), and what it draws there comes back here as
// the console's bytes (UTF-8, with VT sequences), on the UI thread.
// - POSIX: a pseudo-terminal (openpty); the child's output and error are its terminal side,
//   its input stays as the run gives it (closed).
// - Windows: a ConPTY (CreatePseudoConsole, where the system has it: Windows 10 1809 on); the
//   child is attached to it through its start-up attributes and inherits no handles. Its
//   output pipe is read by a thread of its own, whose reads are handed to the UI thread.
class PseudoConsole
{
public:
    using OutputHandler = std::function<void(QByteArrayView bytes)>;

    explicit PseudoConsole(OutputHandler onOutput);
    ~PseudoConsole();
    PseudoConsole(const PseudoConsole &) = delete;
    PseudoConsole &operator=(const PseudoConsole &) = delete;

    // Whether this system can give a program a pseudo-console at all.
    static bool supported();

    // Creates the console; false (with the reason in error()) when the system cannot.
    bool open();
    QString error() const { return m_error; }
    // Before QProcess::start (and after anything else that adjusts how the child starts): the
    // child will run in this console.
    void attach(QProcess &process);
    // Once the child runs: our copy of the child's side is closed and reading begins.
    void started();
    // After the child ended: waits until everything it wrote has been read (the console's
    // side is closed by every process that held it) or `limit` has passed.
    QCoro::Task<void> drained(std::chrono::milliseconds limit);
    // From now on nothing more is delivered.
    void close();

    struct Platform; // the system's handles, in the source file

private:
    friend struct EndOfOutput;
    void deliver(QByteArrayView bytes);
    void ended();

    OutputHandler m_onOutput;
    QString m_error;
    std::unique_ptr<Platform> m_platform;
    std::function<void()> m_onEnded; // set while drained() waits
    bool m_open = true;
    bool m_ended = false;
};

} // namespace tolvane
