#include "state/installed_refresh.h"

#include "state/app_state.h"
#include "state/install_texts.h"

#include <QCoroSignal>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tolvane {

QCoro::Task<std::optional<InstalledInfo>> InstalledRefresh::refresh()
{
    if (!m_state.wingetFound || scanning)
        co_return std::nullopt;
    scanning = true;
    // What the entries were before: a scan that fails leaves them so.
    QHash<const AppEntry *, std::pair<std::optional<bool>, std::optional<QString>>> before;
    for (const auto &entry : std::as_const(m_state.apps)) {
        before.insert(entry.get(), {entry->installed, entry->installedVersion});
        entry->installed.reset();
    }
    m_state.announce();

    const auto restore = [&] {
        for (const auto &entry : std::as_const(m_state.apps)) {
            const auto it = before.constFind(entry.get());
            if (it != before.constEnd())
                std::tie(entry->installed, entry->installedVersion) = *it;
        }
    };
    std::optional<InstalledInfo> answer;
    try {
        InstalledInfo scan = co_await m_state.winget.installed();
        if (!scan.failures.isEmpty()) {
            // A source that did not answer says nothing of what is installed: 0 packages from
            // a crashed run must not mark the whole list not installed.
            restore();
            scanError = scan.failures.join(u"; "_s);
            m_state.log(texts::scanFailed + *scanError);
            scanning = false;
            m_state.announce();
            co_return std::nullopt;
        }
        // The list as it is now: entries added while the scan ran get their answer too.
        IdKeys keys;
        for (const auto &entry : std::as_const(m_state.apps)) {
            const QString &key = keys.keyOf(entry->id);
            // An id with a version is an installed one: one look-up for most entries.
            entry->installedVersion = scan.versionOfKey(key);
            entry->installed = entry->installedVersion.has_value() || scan.idSet.contains(key);
        }
        lastScan = QDateTime::currentDateTime();
        names = scan.names;
        packages = scan.packages;
        m_state.launchCache.clear(); // the answers and the inventory scan behind them
        startResolving();
        scanError.reset();
        m_state.log(texts::scanned.arg(scan.ids.size()));
        answer = std::move(scan);
    } catch (const std::exception &error) {
        restore();
        scanError = QString::fromUtf8(error.what());
        m_state.log(texts::scanFailed + *scanError);
    }
    scanning = false;
    m_state.announce();
    co_return answer;
}

void InstalledRefresh::startResolving()
{
    // On the next turn of the event loop, so that the scan has ended (and logged) first and its
    // caller is not held up by the start of the inventory scan.
    ++m_resolvePasses;
    QTimer::singleShot(0, &m_state, [this] { resolveLaunchTargets(); });
}

QCoro::Task<> InstalledRefresh::resolveLaunchTargets()
{
    QList<std::shared_ptr<AppEntry>> snapshot;
    for (const auto &entry : std::as_const(m_state.apps)) {
        if (entry->installed.value_or(false))
            snapshot.append(entry);
    }
    try {
        // One after another: the first resolution starts the inventory scan, the others share it.
        for (const auto &entry : std::as_const(snapshot))
            co_await m_state.resolveLaunchFor(entry);
        const QHash<QString, LaunchInfo> &answers = m_state.launchCache.answers();
        const auto found = std::count_if(answers.cbegin(), answers.cend(),
                                         [](const LaunchInfo &info) { return info.target; });
        m_state.log(texts::launchTargetsFound.arg(found).arg(answers.size()));
    } catch (const std::exception &) {
        // A failed resolution (the inventory could not be scanned) drops the rest of this pass
        // and its log line; the next scan starts afresh.
    }
    --m_resolvePasses;
    m_state.announce();
}

QCoro::Task<> InstalledRefresh::backgroundWorkDone()
{
    while (m_resolvePasses > 0)
        co_await qCoro(&m_state, &AppState::changed);
}

} // namespace tolvane
