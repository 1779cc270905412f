// tolvanectl stream FILE: the bytes of a captured streamed run through the stream handler as
// one read, then the end of the run; one line of compact JSON, the events in order:
// ["line", TEXT] or ["progress", FRACTION].
#include "cli_command.h"

#include "winget/stream_handler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runStreamCommand(QStringList arguments)
{
    if (arguments.size() != 1) {
        printErr(u"usage: tolvanectl stream FILE"_s);
        co_return 2;
    }
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(u"tolvanectl: cannot read "_s + arguments.first());
        co_return 1;
    }
    QJsonArray events;
    StreamHandler handler(
        [&events](const QString &line) {
            events.append(QJsonArray{u"line"_s, line});
        },
        [&events](double fraction) {
            events.append(QJsonArray{u"progress"_s, fraction});
        });
    handler.feed(StreamHandler::Stream::Out, QString::fromUtf8(file.readAll()));
    handler.finish();
    printOut(QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact)));
    co_return 0;
}

} // namespace tolvane::cli
