// Streamed runs with live output: install, uninstall and any uninstall command line.
#include "winget/winget.h"

#include "platform/process_runner.h"
#include "winget/exit_texts.h"
#include "winget/stream_handler.h"

#include <QRegularExpression>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// The echo line shows the command as typed; quoting is for the eye only.
QString echoLine(const QStringList &arguments, bool quoteBlanks)
{
    QStringList shown;
    shown.reserve(arguments.size());
    for (const QString &argument : arguments) {
        shown.append(quoteBlanks && argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    }
    return u"> winget "_s + shown.join(u' ');
}

} // namespace

QCoro::Task<qint64> Winget::runStreamed(QString program, QStringList arguments, LineHandler onLine,
                                        ProgressHandler onProgress)
{
    StreamHandler handler(onLine, onProgress);
    ProcessRun run{
        .program = std::move(program),
        .arguments = std::move(arguments),
        .onStdOut
        = [&handler](const QString &text) { handler.feed(StreamHandler::Stream::Out, text); },
        .onStdErr
        = [&handler](const QString &text) { handler.feed(StreamHandler::Stream::Err, text); },
        .limit = m_timings.streamedRunLimit,
        .drain = m_timings.drain};
    const ProcessOutcome outcome = co_await runProcess(std::move(run));
    handler.finish();
    if (outcome.exitCode == kExitTimedOut && onLine)
        onLine(timeLimitLine());
    co_return outcome.exitCode;
}

QCoro::Task<qint64> Winget::install(QString id, QString source, std::optional<QString> installArgs,
                                    LineHandler onLine, ProgressHandler onProgress,
                                    std::optional<QString> override)
{
    const QString program = requirePath();
    QStringList arguments = {u"install"_s,
                             u"--id"_s,
                             id,
                             u"-e"_s,
                             u"--source"_s,
                             source,
                             u"--accept-package-agreements"_s,
                             u"--accept-source-agreements"_s,
                             u"--silent"_s,
                             u"--disable-interactivity"_s};
    if (override && !override->trimmed().isEmpty())
        arguments << u"--override"_s << override->trimmed();
    if (installArgs && !installArgs->trimmed().isEmpty()) {
        // Quotes have no grouping effect here: each blank-separated piece is one argument.
        static const QRegularExpression blanks(u"\\s+"_s);
        arguments << installArgs->trimmed().split(blanks);
    }
    if (onLine)
        onLine(echoLine(arguments, true));
    co_return co_await runStreamed(program, arguments, std::move(onLine), std::move(onProgress));
}

QCoro::Task<qint64> Winget::uninstall(QString id, LineHandler onLine, ProgressHandler onProgress)
{
    const QString program = requirePath();
    const QStringList arguments = {u"uninstall"_s,
                                   u"--id"_s,
                                   id,
                                   u"-e"_s,
                                   u"--accept-source-agreements"_s,
                                   u"--silent"_s,
                                   u"--disable-interactivity"_s};
    if (onLine)
        onLine(echoLine(arguments, false));
    co_return co_await runStreamed(program, arguments, std::move(onLine), std::move(onProgress));
}

} // namespace tolvane
