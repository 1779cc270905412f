// tolvanectl stream FILE: the bytes of a captured streamed run through the stream handler as
// one read, then the end of the run; one line of compact JSON, the events in order:
// ["line", TEXT] or ["progress", FRACTION].
#include "cli_command.h"

#include "platform/stream_handler.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runStreamCommand(QStringList arguments)
{
    const auto text = fileArgumentText(u"stream"_s, arguments);
    if (const int *code = std::get_if<int>(&text))
        co_return *code;
    QJsonArray events;
    StreamHandler handler(
        [&events](const QString &line) {
            events.append(QJsonArray{u"line"_s, line});
        },
        [&events](double fraction) {
            events.append(QJsonArray{u"progress"_s, fraction});
        });
    handler.feed(StreamHandler::Stream::Out, std::get<QString>(text));
    handler.finish();
    printJson(QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact)));
    co_return 0;
}

} // namespace tolvane::cli
