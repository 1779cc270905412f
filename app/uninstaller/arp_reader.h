#pragma once

#include "uninstaller/arp_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>

namespace tolvane {

// Every entry of the three uninstall keys (HKLM 64-bit, HKLM WOW6432Node, HKCU, in this order;
// within a key in the order the registry lists its subkeys), read afresh through PowerShell.
// The same program may appear more than once. Output that cannot be read, or a script that did
// not end within `limit`, gives an empty list. Throws ProcessStartError when PowerShell cannot
// be started.
QCoro::Task<QList<ArpEntry>> readArp(std::chrono::milliseconds limit);

// The PowerShell script readArp runs: one compact JSON array of objects with the keys
// "k", "n", "u", "q", "l" (texts), "m", "i" (booleans) and "h" (the hive: "HKLM" or "HKCU").
QString arpScript();

// The script's output as entries: empty unless it is a JSON array (after white space and a
// byte-order mark) that holds only objects. An entry without "h" (a script of before) is the
// machine's.
QList<ArpEntry> parseArpOutput(const QString &output);

} // namespace tolvane
