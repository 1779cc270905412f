#pragma once

#include "launcher/inventory.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace tolvane {

// Scans, in one PowerShell run, everything the launch resolution looks at: uninstall entries,
// App Paths, every Start-menu shortcut with its target, the Start apps and the Appx packages.
// Takes seconds. Output that cannot be read gives an inventory of five empty lists. Throws
// ProcessStartError when PowerShell cannot be started, and std::runtime_error when the script
// did not end within `limit` (a cut-off inventory would hide installed programs).
QCoro::Task<Inventory> loadInventory(std::chrono::milliseconds limit);

// The script loadInventory runs; it prints {"arp":[…],"ap":[…],"lnk":[…],"sa":[…],"ax":[…]}.
QString inventoryScript();

// The script's output as an Inventory: a byte-order mark and white space are trimmed; output
// that is not a JSON object gives five empty lists, elements that are not objects are dropped.
Inventory readInventory(const QString &output);

} // namespace tolvane
