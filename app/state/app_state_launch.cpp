// AppState's side of the launcher: the cached resolution and opening through Explorer.
#include "state/app_state.h"

#include "launcher/explorer_open.h"
#include "state/texts.h"

namespace tolvane {

QCoro::Task<LaunchInfo> AppState::resolveLaunchFor(std::shared_ptr<AppEntry> entry)
{
    // The installed name is looked up once the inventory is there: a scan that ended while we
    // waited has the newer name.
    auto installedName = [this](const QString &key) -> std::optional<QString> {
        const auto found = installed.names.constFind(key);
        if (found == installed.names.constEnd())
            return std::nullopt;
        return *found;
    };
    co_return co_await launchCache.resolve(entry->id, entry->name, entry->source, installedName);
}

std::optional<LaunchInfo> AppState::launchInfoOf(const AppEntry &entry) const
{
    return launchCache.find(entry.id);
}

QCoro::Task<> AppState::openFileLocation(std::shared_ptr<AppEntry> entry)
{
    try {
        const LaunchInfo info = co_await resolveLaunchFor(entry);
        if (!info.location)
            co_return;
        log(texts::openingLocation.arg(entry->name, *info.location));
        co_await openLocation(info);
    } catch (const std::exception &) {
        // The inventory could not be scanned, or explorer.exe could not be started: the
        // operation just ends (the row offers the button again).
    }
}

QCoro::Task<> AppState::openProgram(std::shared_ptr<AppEntry> entry)
{
    try {
        const LaunchInfo info = co_await resolveLaunchFor(entry);
        if (!info.target)
            co_return;
        log(texts::openingProgram.arg(entry->name, *info.target, info.via));
        co_await launchNonElevated(*info.target);
    } catch (const std::exception &) {
        // As in openFileLocation.
    }
}

} // namespace tolvane
