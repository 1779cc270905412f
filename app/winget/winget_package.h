#pragma once

#include <QString>

namespace tolvane {

// One search result.
struct WingetPackage
{
    QString name;
    QString id; // never empty
    QString version;
    QString source; // the source that was searched
};

} // namespace tolvane
