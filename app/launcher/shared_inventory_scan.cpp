#include "launcher/shared_inventory_scan.h"

#include <QCoroSignal>

namespace tolvane {

std::shared_ptr<SharedInventoryScan> SharedInventoryScan::start(InventoryScanner scan)
{
    auto shared = std::make_shared<SharedInventoryScan>();
    run(shared, std::move(scan)); // runs on by itself; it keeps `shared` alive until done
    return shared;
}

QCoro::Task<> SharedInventoryScan::run(std::shared_ptr<SharedInventoryScan> self,
                                       InventoryScanner scan)
{
    try {
        Inventory inventory = co_await scan();
        self->m_inventory = std::make_shared<ScannedInventory>(std::move(inventory));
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
