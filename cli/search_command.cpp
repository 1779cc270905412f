// tolvanectl search QUERY [--source all|msstore|winget]: winget's search results per source,
// the sources searched side by side, as JSON (source name → results).
#include "cli_command.h"

#include "platform/process_runner.h"
#include "winget/winget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

namespace {

// A source that cannot be searched gives no results and a line on standard error.
QCoro::Task<QList<WingetPackage>> searchOne(Winget *winget, QString query, QString source)
{
    try {
        co_return co_await winget->search(std::move(query), source);
    } catch (const ProcessStartError &error) {
        printErr(
            u"tolvanectl: search in %1 failed: %2"_s.arg(source, QString::fromUtf8(error.what())));
        co_return QList<WingetPackage>();
    }
}

} // namespace

QCoro::Task<int> runSearchCommand(QStringList arguments)
{
    QString choice = u"all"_s;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--source" && i + 1 < arguments.size())
            choice = arguments.at(++i);
        else
            positional.append(arguments.at(i));
    }
    const QString query = positional.size() == 1 ? positional.first().trimmed() : QString();
    const QStringList sources
        = choice == u"all" ? QStringList{u"msstore"_s, u"winget"_s} : QStringList{choice};
    if (query.isEmpty() || (choice != u"all" && choice != u"msstore" && choice != u"winget")) {
        printErr(u"usage: tolvanectl search QUERY [--source all|msstore|winget]"_s);
        co_return 2;
    }
    Winget winget;
    if (!co_await winget.locate()) {
        printErr(u"tolvanectl: winget was not found"_s);
        co_return 1;
    }
    std::vector<QCoro::Task<QList<WingetPackage>>> running;
    for (const QString &source : sources)
        running.push_back(searchOne(&winget, query, source));
    QJsonObject result;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        QJsonArray packages;
        for (const WingetPackage &package : co_await std::move(running[size_t(i)])) {
            packages.append(QJsonObject{{u"name"_s, package.name},
                                        {u"id"_s, package.id},
                                        {u"version"_s, package.version},
                                        {u"source"_s, package.source}});
        }
        result.insert(sources.at(i), packages);
    }
    printOut(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    co_return 0;
}

} // namespace tolvane::cli
