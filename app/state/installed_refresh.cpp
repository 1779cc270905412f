// AppState: bringing the installed state of the list up to date, and locating the installed
// programs' executables behind it.
#include "state/app_state.h"

#include "state/install_texts.h"

#include <QCoroSignal>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tolvane {

QCoro::Task<> AppState::refreshInstalled()
{
    if (!wingetFound || scanning)
        co_return;
    scanning = true;
    // What the entries were before: a scan that fails leaves them so.
    QHash<const AppEntry *, std::pair<std::optional<bool>, std::optional<QString>>> before;
    for (const auto &entry : std::as_const(apps)) {
        before.insert(entry.get(), {entry->installed, entry->installedVersion});
        entry->installed.reset();
    }
    announce();

    const auto restore = [&] {
        for (const auto &entry : std::as_const(apps)) {
            const auto it = before.constFind(entry.get());
            if (it != before.constEnd())
                std::tie(entry->installed, entry->installedVersion) = *it;
        }
    };
    try {
        const InstalledInfo scan = co_await winget.installed();
        if (!scan.failures.isEmpty()) {
            // A source that did not answer says nothing of what is installed: 0 packages from
            // a crashed run must not mark the whole list not installed.
            restore();
            scanError = scan.failures.join(u"; "_s);
            log(texts::scanFailed + *scanError);
            scanning = false;
            announce();
            co_return;
        }
        // The list as it is now: entries added while the scan ran get their answer too.
        IdKeys keys;
        for (const auto &entry : std::as_const(apps)) {
            const QString &key = keys.keyOf(entry->id);
            // An id with a version is an installed one: one look-up for most entries.
            entry->installedVersion = scan.versionOfKey(key);
            entry->installed = entry->installedVersion.has_value() || scan.idSet.contains(key);
        }
        lastScan = QDateTime::currentDateTime();
        installedNames = scan.names;
        installedPkgs = scan.packages;
        launchCache.clear(); // the answers and the inventory scan behind them
        startResolveInstalled();
        scanError.reset();
        log(texts::scanned.arg(scan.ids.size()));
    } catch (const std::exception &error) {
        restore();
        scanError = QString::fromUtf8(error.what());
        log(texts::scanFailed + *scanError);
    }
    scanning = false;
    announce();
}

void AppState::startResolveInstalled()
{
    // On the next turn of the event loop, so that the scan has ended (and logged) first and its
    // caller is not held up by the start of the inventory scan.
    ++m_resolvePasses;
    QTimer::singleShot(0, this, [this] { resolveInstalled(); });
}

QCoro::Task<> AppState::resolveInstalled()
{
    QList<std::shared_ptr<AppEntry>> snapshot;
    for (const auto &entry : std::as_const(apps)) {
        if (entry->installed.value_or(false))
            snapshot.append(entry);
    }
    try {
        // One after another: the first resolution starts the inventory scan, the others share it.
        for (const auto &entry : std::as_const(snapshot))
            co_await resolveLaunchFor(entry);
        const QHash<QString, LaunchInfo> &answers = launchCache.answers();
        const auto found = std::count_if(answers.cbegin(), answers.cend(),
                                         [](const LaunchInfo &info) { return info.target; });
        log(texts::launchTargetsFound.arg(found).arg(answers.size()));
    } catch (const std::exception &) {
        // A failed resolution (the inventory could not be scanned) drops the rest of this pass
        // and its log line; the next scan starts afresh.
    }
    --m_resolvePasses;
    announce();
}

QCoro::Task<> AppState::backgroundWorkDone()
{
    while (m_resolvePasses > 0)
        co_await qCoro(this, &AppState::changed);
}

} // namespace tolvane
