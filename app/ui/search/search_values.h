#pragma once

#include "winget/winget_package.h"

#include <QList>
#include <QString>

#include <optional>

namespace tolvane {

// What the search page keeps while it is not shown: the query box, the last results, the
// chosen source ("all", "msstore" or "winget") and the category added programs go into, and
// the trimmed query whose results are stored (none before the first stored search).
struct SearchValues
{
    QString query;
    QList<WingetPackage> results;
    QString source = QStringLiteral("all");
    QString category = QStringLiteral("general");
    std::optional<QString> lastQuery;
};

// The process's search values, created at first use and alive until the process ends.
SearchValues &searchValues();

} // namespace tolvane
