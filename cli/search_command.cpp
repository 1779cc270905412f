// tolvanectl search QUERY [--source all|msstore|winget]: the search of the window's search page
// (AppState.search on an AppState started as the window starts it, the sources searched side by
// side, its log lines on standard error), printed as JSON (source name → results). A source that
// could not be searched shows no results; when none could, nothing is printed and the exit code
// is 1.
#include "cli_command.h"
#include "unattended_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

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
    if (query.isEmpty() || (choice != u"all" && choice != u"msstore" && choice != u"winget")) {
        printErr(u"usage: tolvanectl search QUERY [--source all|msstore|winget]"_s);
        co_return 2;
    }
    const QStringList sources
        = choice == u"all" ? QStringList{u"msstore"_s, u"winget"_s} : QStringList{choice};

    UnattendedRun run(false);
    if (!co_await run.start()) {
        co_await run.finish();
        co_return 2;
    }
    QStringList failed;
    const SearchResults found = co_await run.state().search(query, sources, &failed);
    co_await run.finish();
    // No source answered: empty results would read as "nothing found".
    if (failed.size() == sources.size()) {
        printErr(u"tolvanectl: no source could be searched: "_s + failed.join(u", "_s));
        co_return 1;
    }

    QJsonObject result;
    for (const QString &source : sources) {
        QJsonArray packages;
        for (const WingetPackage &package : found.value(source)) {
            packages.append(QJsonObject{{u"name"_s, package.name},
                                        {u"id"_s, package.id},
                                        {u"version"_s, package.version},
                                        {u"source"_s, package.source}});
        }
        result.insert(source, packages);
    }
    printJson(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    co_return 0;
}

} // namespace tolvane::cli
