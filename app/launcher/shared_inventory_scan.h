#pragma once

#include "launcher/inventory.h"
#include "launcher/launch_resolver.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace tolvane {

// One scanned inventory with the resolver that serves all resolutions against it.
struct ScannedInventory
{
    explicit ScannedInventory(Inventory scanned)
        : inventory(std::move(scanned))
    {
    }
    ScannedInventory(const ScannedInventory &) = delete;
    ScannedInventory &operator=(const ScannedInventory &) = delete;

    const Inventory inventory;
    LaunchResolver resolver{inventory};
};

using InventoryScanner = std::function<QCoro::Task<Inventory>()>;

// A pending or finished inventory scan that any number of resolutions wait for at once (a
// QCoro::Task has room for one awaiter only). A finished scan keeps its inventory, or its
// failure, for every later waiter: a failed scan is never waited for again. Held by
// shared_ptr: the scan and each waiter keep it alive.
class SharedInventoryScan : public QObject
{
    Q_OBJECT

public:
    // Starts `scan` at once and returns the shared scan.
    static std::shared_ptr<SharedInventoryScan> start(InventoryScanner scan);
    // Completes with the scan's inventory once it is there, or throws the scan's error.
    static QCoro::Task<std::shared_ptr<ScannedInventory>>
    result(std::shared_ptr<SharedInventoryScan> scan);

    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void finished();

private:
    static QCoro::Task<> run(std::shared_ptr<SharedInventoryScan> self, InventoryScanner scan);

    bool m_finished = false;
    std::shared_ptr<ScannedInventory> m_inventory;
    std::exception_ptr m_error;
};

} // namespace tolvane
