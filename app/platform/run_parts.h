#pragma once

#include "platform/process_runner.h"
#include "platform/utf8_stream_decoder.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QTimer>

#include <chrono>

#include <functional>
#include <optional>

namespace tolvane {

// The pieces every way of running a child shares (runProcess's QProcess run, and on Windows
// the run with the desktop user's token): how output becomes text for the caller, the list of
// runs a kill reaches, the time limit, and the result of a program that could not start.

// One output stream of a child: the bytes that arrived are decoded and either handed on at once
// or kept, up to the capture limit.
class OutputSink
{
public:
    // `captured` null: streamed, everything goes to `handler` only.
    OutputSink(const RunOptions &options, OutputHandler handler, QString *captured);
    void feed(QByteArrayView bytes);
    // The end of the stream: a character left unfinished is delivered, then nothing more.
    void finish();
    // From now on nothing more is delivered.
    void close() { m_open = false; }
    bool cut() const { return m_cut; }

private:
    void deliver(const QString &text);

    OutputHandler m_handler;
    QString *m_captured;
    qsizetype m_captureLimit;
    Utf8StreamDecoder m_decoder;
    std::optional<QStringDecoder> m_systemDecoder; // set: the system encoding, not UTF-8
    bool m_open = true;
    bool m_cut = false;
};

// Puts a run in progress on the list that killRunningProcesses ends, for as long as it lives.
// Runs happen on one thread only.
class RunningRegistration
{
public:
    explicit RunningRegistration(std::function<void()> kill);
    ~RunningRegistration();
    RunningRegistration(const RunningRegistration &) = delete;
    RunningRegistration &operator=(const RunningRegistration &) = delete;

    // Calls every registered kill.
    static void killAll();

private:
    std::function<void()> m_kill;
};

// The time limit of a run in progress. The limit is a precise timer: a coarse one may fire
// 5 % early, a whole minute of a 20-minute install. At the limit the run is killed, and output
// still on its way is taken for the drain time, then no more.
class RunLimit
{
public:
    // Starts at once. `kill` ends the run; `closeOutput` stops its output from being delivered.
    RunLimit(std::chrono::milliseconds limit, std::chrono::milliseconds drain,
             std::function<void()> kill, std::function<void()> closeOutput);
    RunLimit(const RunLimit &) = delete;
    RunLimit &operator=(const RunLimit &) = delete;

    // The run ended: nothing more happens.
    void stop();
    bool reached() const { return m_reached; }

private:
    QTimer m_limit;
    QTimer m_drainEnd;
    bool m_reached = false;
};

// The result of a program that could not be started, naming it and the platform's reason.
RunResult startFailure(const QString &program, const QString &reason);

} // namespace tolvane
