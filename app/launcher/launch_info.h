#pragma once

#include <QString>

#include <optional>

namespace tolvane {

// Where and how an installed program is started, and where its files are.
struct LaunchInfo
{
    // An executable, a shortcut (.lnk) or "shell:AppsFolder\<AppID>"; none: nothing to start.
    std::optional<QString> target;
    // The file to select, or the folder to open, in Explorer; none when not found.
    std::optional<QString> location;
    bool locationIsFolder = false;
    QString via; // where the target was found, shown to the user
};

} // namespace tolvane
