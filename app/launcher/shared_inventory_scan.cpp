#include "launcher/shared_inventory_scan.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QtConcurrentRun>

#include <utility>

namespace tolvane {

std::shared_ptr<SharedInventoryScan> SharedInventoryScan::start(InventoryScanner scan,
                                                                FileChecker check)
{
    auto shared = std::make_shared<SharedInventoryScan>();
    // Runs on by itself; it keeps `shared` alive until done.
    run(shared, std::move(scan), std::move(check));
    return shared;
}

QCoro::Task<> SharedInventoryScan::run(std::shared_ptr<SharedInventoryScan> self,
                                       InventoryScanner scan, FileChecker check)
{
    try {
        Inventory inventory = co_await scan();
        // Moved to the worker and back: neither thread touches the other's copy meanwhile. The
        // future is named, not a temporary inside the co_await: GCC 12 frees such temporaries
        // twice.
        QFuture<std::pair<Inventory, FileFacts>> checking = QtConcurrent::run(
            [inventory = std::move(inventory), check = std::move(check)]() mutable {
                FileFacts files = check(inventory);
                return std::pair(std::move(inventory), std::move(files));
            });
        std::pair<Inventory, FileFacts> checked = co_await checking;
        self->m_inventory = std::make_shared<ScannedInventory>(std::move(checked.first),
                                                               std::move(checked.second));
    } catch (...) {
        self->m_error = std::current_exception();
    }
    self->m_finished = true;
    Q_EMIT self->finished();
}

QCoro::Task<std::shared_ptr<ScannedInventory>>
SharedInventoryScan::result(std::shared_ptr<SharedInventoryScan> scan)
{
    if (!scan->m_finished)
        co_await qCoro(scan.get(), &SharedInventoryScan::finished);
    if (scan->m_error)
        std::rethrow_exception(scan->m_error);
    // A copy: QCoro 0.8's return_value(U &&) moves even from an lvalue, which would empty the
    // shared inventory for every later waiter.
    co_return std::shared_ptr<ScannedInventory>(scan->m_inventory);
}

} // namespace tolvane
