#include "platform/process_runner.h"

#include "platform/desktop_user_run.h"
#include "platform/exit_code_channel.h"
#include "platform/process_tree.h"
#include "platform/pseudo_console.h"
#include "platform/run_parts.h"
#include "platform/utf8_stream_decoder.h"

#include <QProcess>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <optional>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// Suspends the run until the process has started, failed to start, or (once running) ended.
// Waits on the signals directly instead of through QCoro's signal awaiter (QCoro 0.8's
// qCoro(process).start() misses a failed start, and its stateChanged awaiter draws an
// address-sanitizer report from inside its headers). The run resumes from the event loop, never
// from inside QProcess's own signal.
class ProcessEvent
{
public:
    enum class Awaited { Start, End };

    ProcessEvent(QProcess &process, Awaited awaited)
        : m_process(process)
        , m_awaited(awaited)
    {
    }
    bool await_ready() const
    {
        return m_awaited == Awaited::Start ? m_process.state() != QProcess::Starting
                                           : m_process.state() == QProcess::NotRunning;
    }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto wake = [this, waiting] {
            QObject::disconnect(m_first);
            QObject::disconnect(m_second);
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        };
        if (m_awaited == Awaited::Start) {
            m_first = QObject::connect(&m_process, &QProcess::started, wake);
            m_second = QObject::connect(&m_process, &QProcess::errorOccurred,
                                        [wake](QProcess::ProcessError error) {
                                            if (error == QProcess::FailedToStart)
                                                wake();
                                        });
        } else {
            m_first = QObject::connect(&m_process, &QProcess::finished, wake);
        }
    }
    void await_resume() const {}

private:
    QProcess &m_process;
    Awaited m_awaited;
    QMetaObject::Connection m_first;
    QMetaObject::Connection m_second;
};

// One output stream of the child, read from the process into its sink.
class OutputChannel
{
public:
    OutputChannel(QProcess &process, QProcess::ProcessChannel channel, const RunOptions &options,
                  OutputHandler handler, QString *captured)
        : m_process(process)
        , m_channel(channel)
        , m_sink(options, std::move(handler), captured)
    {
    }
    void read()
    {
        m_process.setReadChannel(m_channel);
        m_sink.feed(m_process.readAll());
    }
    void finish()
    {
        read();
        m_sink.finish();
    }
    // From now on nothing more is delivered.
    void close() { m_sink.close(); }
    bool cut() const { return m_sink.cut(); }

private:
    QProcess &m_process;
    QProcess::ProcessChannel m_channel;
    OutputSink m_sink;
};

// The child's own code once it ended by itself. Windows hands over its full 32-bit code; Qt
// there calls every code from 0x80000000 up a crash, which winget's codes are not, so only
// the code counts. On POSIX a status keeps 8 bits, so the code comes from the side channel,
// and a death by signal is a kill.
std::optional<qint64> ownExitCode(const QProcess &process, qint64 pid)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    return qint64(qint32(process.exitCode()));
#else
    const std::optional<qint64> channelled = exit_code_channel::take(pid);
    if (process.exitStatus() == QProcess::CrashExit)
        return std::nullopt;
    return channelled.value_or(process.exitCode());
#endif
}

} // namespace

QCoro::Task<RunResult> runProcess(CommandLine command, std::chrono::milliseconds limit,
                                  RunOptions options)
{
    RunResult result;
#ifdef Q_OS_WIN
    // QProcess cannot start a child with another token.
    if (options.token == RunToken::DesktopUser)
        co_return co_await runWithDesktopUserToken(std::move(command), limit, std::move(options));
#else
    if (!command.rawTail.isEmpty())
        co_return startFailure(command.program, u"a raw command-line tail is Windows-only"_s);
#endif
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
#ifdef Q_OS_WIN
    if (!command.rawTail.isEmpty())
        process.setNativeArguments(command.rawTail);
#else
    if (options.token == RunToken::DesktopUser)
        markAsDesktopUserRun(process);
#endif
    ProcessTree tree(process);

    const bool captured = options.output == OutputMode::Captured;
    OutputChannel out(process, QProcess::StandardOutput, options, std::move(options.onStdOut),
                      captured ? &result.stdOut : nullptr);
    OutputChannel err(process, QProcess::StandardError, options, std::move(options.onStdErr),
                      captured ? &result.stdErr : nullptr);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&out] { out.read(); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&err] { err.read(); });
    std::unique_ptr<PseudoConsole> console;
    if (options.output == OutputMode::PseudoConsole) {
        console = std::make_unique<PseudoConsole>(std::move(options.onConsole));
        if (!console->open()) {
            QObject::disconnect(&process, nullptr, nullptr, nullptr);
            co_return startFailure(command.program, console->error());
        }
        console->attach(process);
    }

    process.start(QIODevice::ReadWrite);
    // On the list that killRunningProcesses ends from the moment the child exists: the end of
    // the session may come before the event loop has told that the child started.
    const RunningRegistration registration([&tree] { tree.kill(); });
    co_await ProcessEvent(process, ProcessEvent::Awaited::Start);
    if (process.state() == QProcess::NotRunning) {
        QObject::disconnect(&process, nullptr, nullptr, nullptr);
        co_return startFailure(command.program, process.errorString());
    }
    tree.started();
    if (console)
        console->started();
    const qint64 pid = process.processId();
    process.closeWriteChannel();

    RunLimit runLimit(
        limit, options.drain, [&tree] { tree.kill(); },
        [&] {
            out.close();
            err.close();
            if (console)
                console->close();
        });
    co_await ProcessEvent(process, ProcessEvent::Awaited::End);
    runLimit.stop();
    const std::optional<qint64> code = ownExitCode(process, pid);
    if (runLimit.reached()) {
        result.end = RunEnd::TimedOut;
        result.exitCode = kExitTimedOut;
    } else if (!code || tree.killed()) {
        result.end = RunEnd::Killed;
        result.exitCode = kExitKilled;
    } else {
        result.exitCode = *code;
    }
    // What the child wrote last is still in our buffers; nothing is delivered after this.
    if (console) {
        co_await console->drained(options.drain);
        console->close();
    }
    out.finish();
    err.finish();
    result.outputCut = out.cut() || err.cut();
    QObject::disconnect(&process, nullptr, nullptr, nullptr);
    co_return result;
}

QString runFailureText(const QString &what, const RunResult &result,
                       std::chrono::milliseconds limit)
{
    switch (result.end) {
    case RunEnd::Finished:
        return {};
    case RunEnd::StartFailed:
        return result.error;
    case RunEnd::TimedOut: {
        const qint64 ms = limit.count();
        const QString within = ms % 1000 == 0 ? QString::number(ms / 1000) + u" s"_s
                                              : QString::number(ms) + u" ms"_s;
        return u"%1 gave no answer within %2"_s.arg(what, within);
    }
    case RunEnd::Killed:
        return u"%1 was killed"_s.arg(what);
    }
    return {};
}

void killRunningProcesses()
{
    RunningRegistration::killAll();
}

bool startDetached(const CommandLine &command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
#ifdef Q_OS_WIN
    process.setNativeArguments(command.rawTail);
#else
    if (!command.rawTail.isEmpty())
        return false;
#endif
    return process.startDetached();
}

} // namespace tolvane
