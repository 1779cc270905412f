#pragma once

#include "winget/winget.h"

#include <QString>

#include <optional>

namespace tolvane {

// What the installed-state scan knew of a program when its install started.
struct InstalledBefore
{
    std::optional<bool> installed; // none: the scan had not answered
    std::optional<QString> version;
};

// Whether an install that ended with a failure code took place after all, from what the list
// check (`now`) shows. A program that was not there before and is listed now was installed. One
// that was there already (an update attempt) counts only when its listed version changed: the
// old version still in place, or a version that either side does not know, is no evidence that
// anything was installed. When the scan before had not answered, a listed program counts as
// installed, as there is nothing to compare it with.
inline bool installTookPlace(const InstalledBefore &before, const Listing &now)
{
    if (now.presence != Presence::Installed)
        return false;
    if (!before.installed.value_or(false))
        return true;
    return before.version && now.version && *before.version != *now.version;
}

} // namespace tolvane
