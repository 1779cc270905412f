/*
 * Holds the parts that ways of running a child share. OutputSink decodes each stream's bytes,
 * hands the text to a handler and appends it to a capture string up to a limit.
 * RunningRegistration keeps a process-wide set of live runs that killAll reaches. RunLimit arms a
 * precise single-shot timer that kills the run, then gives its output a drain period before
 * closing it.
 */
#include "platform/run_parts.h"

#include <QSet>

namespace tolvane {

using namespace Qt::StringLiterals;

OutputSink::OutputSink(const RunOptions &options, OutputHandler handler, QString *captured)
    : m_handler(std::move(handler))
    , m_captured(captured)
    , m_captureLimit(options.captureLimit)
{
    // Only the system encoding gets a decoder of its own; otherwise the UTF-8 stream decoder keeps
    // a character that is split between reads.
    if (options.encoding == OutputEncoding::System)
        m_systemDecoder.emplace(QStringDecoder::System);
}

void OutputSink::feed(QByteArrayView bytes)
{
    deliver(m_systemDecoder ? m_systemDecoder->decode(bytes) : m_decoder.decode(bytes));
}

void OutputSink::finish()
{
    if (!m_systemDecoder)
        deliver(m_decoder.finish());
    close();
}

void OutputSink::deliver(const QString &text)
{
    if (!m_open || text.isEmpty())
        return;
    if (m_handler)
        m_handler(text);
    if (!m_captured)
        return;
    // For example, with a limit of 10, 8 characters captured and 5 arriving, room is 2: two
    // characters are appended and cut is set. qMax keeps a negative room from slicing.
    const qsizetype room = m_captureLimit - m_captured->size();
    if (text.size() > room) {
        m_captured->append(QStringView(text).left(qMax<qsizetype>(room, 0)));
        m_cut = true;
    } else {
        m_captured->append(text);
    }
}

namespace {

QSet<RunningRegistration *> &running()
{
    static QSet<RunningRegistration *> all;
    return all;
}

} // namespace

RunningRegistration::RunningRegistration(std::function<void()> kill)
    : m_kill(std::move(kill))
{
    running().insert(this);
}

RunningRegistration::~RunningRegistration()
{
    running().remove(this);
}

void RunningRegistration::killAll()
{
    // A kill only asks a run to end; its registration goes later, from the event loop.
    const QSet<RunningRegistration *> now = running();
    for (RunningRegistration *registration : now)
        registration->m_kill();
}

RunLimit::RunLimit(std::chrono::milliseconds limit, std::chrono::milliseconds drain,
                   std::function<void()> kill, std::function<void()> closeOutput)
{
    m_limit.setSingleShot(true);
    m_limit.setTimerType(Qt::PreciseTimer);
    m_drainEnd.setSingleShot(true);
    // At the limit the run is marked reached and killed, and its output then gets `drain` more
    // time before closeOutput stops delivery.
    QObject::connect(&m_limit, &QTimer::timeout, [this, drain, kill = std::move(kill)] {
        m_reached = true;
        kill();
        m_drainEnd.start(drain);
    });
    QObject::connect(&m_drainEnd, &QTimer::timeout, std::move(closeOutput));
    m_limit.start(limit);
}

void RunLimit::stop()
{
    m_limit.stop();
    m_drainEnd.stop();
}

RunResult startFailure(const QString &program, const QString &reason)
{
    return RunResult{.end = RunEnd::StartFailed,
                     .exitCode = kExitStartFailed,
                     .error = u"cannot start %1: %2"_s.arg(program, reason)};
}

} // namespace tolvane
