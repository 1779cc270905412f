/*
 * Caches one LaunchInfo per lower-cased id and resolves misses against a single shared inventory
 * scan. resolve starts the scan on first need, connects its finished signal to scanEnded and waits
 * on scanEnded until its own captured scan is done. clear drops both the answers and the scan
 * pointer.
 */
#include "launcher/launch_cache.h"

#include <QCoroSignal>

namespace tolvane {

LaunchCache::LaunchCache(InventoryScanner scan)
    : m_scanner(std::move(scan))
{
}

std::optional<LaunchInfo> LaunchCache::find(const QString &id) const
{
    const auto found = m_answers.constFind(id.toLower());
    if (found == m_answers.constEnd())
        return std::nullopt;
    return *found;
}

QCoro::Task<LaunchInfo>
LaunchCache::resolve(QString id, QString name, QString source,
                     std::function<std::optional<QString>(const QString &key)> installedName)
{
    const QString key = id.toLower();
    if (const std::optional<LaunchInfo> known = find(key))
        co_return *known;
    if (!m_scan) {
        m_scan = SharedInventoryScan::start(m_scanner);
        connect(m_scan.get(), &SharedInventoryScan::finished, this, &LaunchCache::scanEnded);
    }
    // This local copy keeps the awaited scan alive even if clear resets m_scan while this
    // resolution is waiting.
    const std::shared_ptr<SharedInventoryScan> scan = m_scan;
    while (!scan->isFinished())
        co_await qCoro(this, &LaunchCache::scanEnded);
    const std::shared_ptr<ScannedInventory> scanned = co_await SharedInventoryScan::result(scan);
    const LaunchInfo info = scanned->resolver.resolve(installedName(key), id, name, source);
    m_answers.insert(key, info);
    co_return info;
}

void LaunchCache::clear()
{
    m_answers.clear();
    m_scan.reset();
}

} // namespace tolvane
