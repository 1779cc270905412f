#pragma once

#include "launcher/inventory.h"
#include "launcher/launch_resolver.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace tolvane {

// One scanned inventory with the resolver that serves all resolutions against it, and the file
// system's answers for it.
struct ScannedInventory
{
    ScannedInventory(Inventory scanned, FileFacts files)
        : inventory(std::move(scanned))
        , resolver(inventory, std::move(files))
    {
    }
    ScannedInventory(const ScannedInventory &) = delete;
    ScannedInventory &operator=(const ScannedInventory &) = delete;

    const Inventory inventory;
    LaunchResolver resolver;
};

using InventoryScanner = std::function<QCoro::Task<Inventory>()>;
// The file system's answers for an inventory (checkedFilesOf); run on a worker thread.
using FileChecker = std::function<FileFacts(const Inventory &inventory)>;

// A pending or finished inventory scan that any number of resolutions wait for at once (a
// QCoro::Task has room for one awaiter only). A finished scan keeps its inventory, or its
// failure, for every later waiter: a failed scan is never waited for again. Held by
// shared_ptr: the scan and each waiter keep it alive.
//
// After the scan, the file checks of the inventory run on a worker thread of the global pool,
// so that a slow disk or share never holds the event loop; the inventory goes there and comes
// back with the answers, and nothing else is shared with that thread.
class SharedInventoryScan : public QObject
{
    Q_OBJECT

public:
    // Starts `scan` at once and returns the shared scan.
    static std::shared_ptr<SharedInventoryScan> start(InventoryScanner scan,
                                                      FileChecker check = checkedFilesOf);
    // Completes with the scan's inventory once it is there, or throws the scan's error.
    static QCoro::Task<std::shared_ptr<ScannedInventory>>
    result(std::shared_ptr<SharedInventoryScan> scan);

    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void finished();

private:
    static QCoro::Task<> run(std::shared_ptr<SharedInventoryScan> self, InventoryScanner scan,
                             FileChecker check);

    bool m_finished = false;
    std::shared_ptr<ScannedInventory> m_inventory;
    std::exception_ptr m_error;
};

} // namespace tolvane
