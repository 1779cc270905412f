#pragma once

#include "launcher/inventory_loader.h"
#include "launcher/launch_info.h"
#include "launcher/shared_inventory_scan.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane {

// The launch answers of the installed programs, one per package id, and the one inventory
// scan they are resolved against, started by the first resolution that needs it and shared by
// all. Both stay until `clear`, which the installed-state refresh calls after each successful
// scan. The scan runs on by itself; a resolution waits for it through the cache, so that one
// still waiting when the cache goes (with the state that owns it) is never resumed.
class LaunchCache : public QObject
{
    Q_OBJECT

public:
    explicit LaunchCache(InventoryScanner scan);

    // The answer for the program with this id (any case), none when it has not been
    // resolved since the last clear.
    std::optional<LaunchInfo> find(const QString &id) const;

    // The cached answer, or one resolved against the shared scan (started here when there is
    // none) and then cached. `installedName` gives the installed-package scan's name of a
    // lower-case id; it is asked after the inventory is there, so the newest name is used.
    // Throws the scan's error, caching nothing, when the scan failed (PowerShell could not
    // be started); every later resolution fails the same way until `clear`.
    QCoro::Task<LaunchInfo>
    resolve(QString id, QString name, QString source,
            std::function<std::optional<QString>(const QString &key)> installedName);

    // Forgets every answer and the scan, so that the next resolution scans afresh.
    // Resolutions still waiting for the old scan store their answers when it ends.
    void clear();

    // By lower-case package id.
    const QHash<QString, LaunchInfo> &answers() const { return m_answers; }
    bool hasScan() const { return m_scan != nullptr; }

Q_SIGNALS:
    // A scan this cache started has ended (one that `clear` dropped too).
    void scanEnded();

private:
    InventoryScanner m_scanner;
    QHash<QString, LaunchInfo> m_answers;
    std::shared_ptr<SharedInventoryScan> m_scan;
};

} // namespace tolvane
