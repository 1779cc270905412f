// Streamed runs of winget with live output: install and uninstall.
#include "winget/winget.h"

#include "platform/process_runner.h"
#include "platform/pseudo_console_run.h"
#include "winget/winget_version.h"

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

QCoro::Task<qint64> Winget::runWingetStreamed(QStringList arguments, LineHandler onLine,
                                              ProgressHandler onProgress, RunToken token,
                                              std::chrono::milliseconds limit)
{
    CommandLine command{.program = requirePath(), .arguments = std::move(arguments)};
    // From 1.29 on winget draws no progress into a pipe, only into a console. A run with the
    // desktop user's token has no console of its own: it keeps the pipe, without progress.
    const bool console
        = token == RunToken::Own && drawsProgressOnlyInConsole(m_version.value_or(QString()));
    // An if, not a conditional expression: GCC 12 frees the result of a co_await inside one
    // while it is still in use (heap corruption seen in the queue tests).
    RunResult result;
    if (console) {
        result = co_await runStreamedInPseudoConsole(std::move(command), limit, m_timings.drain,
                                                     std::move(onLine), std::move(onProgress));
    } else {
        result = co_await runStreamed(std::move(command), limit, m_timings.drain, std::move(onLine),
                                      std::move(onProgress), token);
    }
    if (result.end == RunEnd::StartFailed)
        throw ProcessStartError(result.error.toStdString());
    co_return result.exitCode;
}

QCoro::Task<qint64> Winget::install(QString id, QString source, std::optional<QString> installArgs,
                                    LineHandler onLine, ProgressHandler onProgress,
                                    std::optional<QString> override)
{
    requirePath(); // a programming error, before anything is echoed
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
    co_return co_await runWingetStreamed(std::move(arguments), std::move(onLine),
                                         std::move(onProgress), RunToken::Own,
                                         m_timings.streamedRunLimit);
}

QCoro::Task<qint64> Winget::uninstall(QString id, LineHandler onLine, ProgressHandler onProgress,
                                      RunToken token,
                                      std::optional<std::chrono::milliseconds> limit)
{
    requirePath(); // a programming error, before anything is echoed
    QStringList arguments = {u"uninstall"_s,
                             u"--id"_s,
                             id,
                             u"-e"_s,
                             u"--accept-source-agreements"_s,
                             u"--silent"_s,
                             u"--disable-interactivity"_s};
    if (onLine)
        onLine(echoLine(arguments, false));
    co_return co_await runWingetStreamed(
        std::move(arguments), std::move(onLine), std::move(onProgress), token,
        std::min(limit.value_or(m_timings.streamedRunLimit), m_timings.streamedRunLimit));
}

} // namespace tolvane
