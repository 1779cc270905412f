// AppState: searching the package sources.
#include "state/app_state.h"

#include "state/install_texts.h"

#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace tolvane {

QCoro::Task<SearchResults> AppState::search(QString query, QStringList sources,
                                            QStringList *failedSources)
{
    SearchResults results;
    // All sources at once: each task runs from its start and fills its own key when it ends.
    std::vector<QCoro::Task<>> searches;
    searches.reserve(size_t(sources.size()));
    for (const QString &source : std::as_const(sources))
        searches.push_back(searchSource(query, source, &results, failedSources));
    for (auto &running : searches)
        co_await std::move(running);

    qsizetype total = 0;
    for (const auto &packages : std::as_const(results))
        total += packages.size();
    // One pass over both markers: a query may itself hold "%2".
    log(texts::searched.arg(query, QString::number(total)));
    co_return results;
}

QCoro::Task<> AppState::searchSource(QString query, QString source, SearchResults *results,
                                     QStringList *failedSources)
{
    try {
        QList<WingetPackage> found = co_await winget.search(query, source);
        results->insert(source, std::move(found));
    } catch (const std::exception &error) {
        results->insert(source, {});
        if (failedSources)
            failedSources->append(source);
        log(texts::searchFailed.arg(source) + QString::fromUtf8(error.what()));
    }
}

} // namespace tolvane
