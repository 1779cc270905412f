#include "platform/process_runner.h"

#include "platform/exit_code_channel.h"
#include "platform/utf8_stream_decoder.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// The children that runProcess calls are waiting for, for killRunningProcesses. Runs happen on
// one thread only.
QSet<QProcess *> &runningProcesses()
{
    static QSet<QProcess *> running;
    return running;
}

class RunningRegistration
{
public:
    explicit RunningRegistration(QProcess *process) : m_process(process)
    {
        runningProcesses().insert(process);
    }
    ~RunningRegistration() { runningProcesses().remove(m_process); }
    RunningRegistration(const RunningRegistration &) = delete;
    RunningRegistration &operator=(const RunningRegistration &) = delete;

private:
    QProcess *m_process;
};

// A console's Ctrl+C reaches every process in the console's foreground group. Children start in
// a group of their own, so that an interrupted tolvanectl decides what happens to them (it lets
// the current install finish) instead of the keypress cancelling it.
void startInOwnProcessGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_NEW_PROCESS_GROUP;
    });
#else
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

// One output stream of the child: what has arrived is decoded and handed on at once.
class OutputChannel
{
public:
    OutputChannel(QProcess &process, QProcess::ProcessChannel channel, OutputHandler handler,
                  OutputEncoding encoding)
        : m_process(process), m_channel(channel), m_handler(std::move(handler))
    {
        if (encoding == OutputEncoding::System)
            m_systemDecoder.emplace(QStringDecoder::System);
    }
    void read()
    {
        m_process.setReadChannel(m_channel);
        const QByteArray bytes = m_process.readAll();
        deliver(m_systemDecoder ? m_systemDecoder->decode(bytes) : m_decoder.decode(bytes));
    }
    void finish()
    {
        read();
        if (!m_systemDecoder)
            deliver(m_decoder.finish());
        close();
    }
    // From now on nothing more is delivered.
    void close() { m_open = false; }

private:
    void deliver(const QString &text)
    {
        if (m_open && m_handler && !text.isEmpty())
            m_handler(text);
    }
    QProcess &m_process;
    QProcess::ProcessChannel m_channel;
    OutputHandler m_handler;
    Utf8StreamDecoder m_decoder;
    std::optional<QStringDecoder> m_systemDecoder; // set: the system encoding, not UTF-8
    bool m_open = true;
};

QString startFailureText(const QProcess &process)
{
    return u"cannot start %1: %2"_s.arg(process.program(), process.errorString());
}

} // namespace

QCoro::Task<ProcessOutcome> runProcess(ProcessRun run)
{
    QProcess process;
    process.setProgram(run.program);
    process.setArguments(run.arguments);
    startInOwnProcessGroup(process);

    OutputChannel out(process, QProcess::StandardOutput, std::move(run.onStdOut), run.encoding);
    OutputChannel err(process, QProcess::StandardError, std::move(run.onStdErr), run.encoding);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&out] { out.read(); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&err] { err.read(); });

    process.start(QIODevice::ReadWrite);
    // QCoro's own start() waits out its default 30 s when the start fails; the state change
    // arrives at once either way.
    while (process.state() == QProcess::Starting)
        co_await qCoro(&process, &QProcess::stateChanged);
    if (process.state() == QProcess::NotRunning) {
        QObject::disconnect(&process, nullptr, nullptr, nullptr);
        throw ProcessStartError(startFailureText(process).toStdString());
    }
    const qint64 pid = process.processId();
    const RunningRegistration registration(&process);
    process.closeWriteChannel();

    // The limit is our own precise timer: a coarse one (QCoro's) may fire 5 % early, a whole
    // minute of a 20-minute install. After the kill, output still on its way is taken for the
    // drain time, then no more.
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QTimer drainEnd;
    drainEnd.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        process.kill();
        drainEnd.start(run.drain);
    });
    QObject::connect(&drainEnd, &QTimer::timeout, [&] {
        out.close();
        err.close();
    });
    if (run.limit)
        limit.start(*run.limit);

    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    limit.stop();
    drainEnd.stop();
    ProcessOutcome outcome;
    if (timedOut) {
        outcome.exitCode = kExitTimedOut;
        exit_code_channel::take(pid); // a killed child leaves nothing; keep the folder clean
    } else {
        outcome.crashed = process.exitStatus() == QProcess::CrashExit;
        outcome.exitCode = exit_code_channel::take(pid).value_or(process.exitCode());
    }
    // What the child wrote last is still in our buffers; nothing is delivered after this.
    out.finish();
    err.finish();
    QObject::disconnect(&process, nullptr, nullptr, nullptr);
    co_return outcome;
}

QCoro::Task<RunResult> runCaptured(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> limit,
                                   OutputEncoding encoding)
{
    RunResult result;
    ProcessRun run{.program = std::move(program),
                   .arguments = std::move(arguments),
                   .onStdOut = [&result](const QString &text) { result.stdOut += text; },
                   .onStdErr = [&result](const QString &text) { result.stdErr += text; },
                   .limit = limit,
                   .encoding = encoding};
    const ProcessOutcome outcome = co_await runProcess(std::move(run));
    result.exitCode = outcome.exitCode;
    co_return result;
}

void killRunningProcesses()
{
    for (QProcess *process : std::as_const(runningProcesses()))
        process->kill();
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace tolvane
