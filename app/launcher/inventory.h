#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tolvane {

// One Start-menu shortcut.
struct LnkEntry
{
    QString linkName;   // file name without extension
    QString linkPath;   // full path of the .lnk file
    QString linkTarget; // what it starts; empty when it has no file target
};

// What one PowerShell scan found out about how programs are started. Each record is the
// script's JSON object as it came, in its key order.
struct Inventory
{
    QList<QVariantMap> uninstallEntries; // "n" DisplayName, "i" DisplayIcon, "l", "u"
    QList<QVariantMap> appPaths;         // "n" subkey name, "p" registered path
    QList<LnkEntry> shortcuts;
    QList<QVariantMap> startApps;    // "n" name, "id" AppID
    QList<QVariantMap> appxPackages; // "f" family name, "l" install folder, "n" name
};

} // namespace tolvane
