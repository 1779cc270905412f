/*
 * Chooses each queue status icon's glyph and colour; installing has none, as the card turns its
 * ring there.
 */
#include "ui/queue/status_icon.h"

namespace tolvane {

StatusIconLook statusIcon(InstallStatus status)
{
    const QColor grey(0x6E6E6E);
    switch (status) {
    case InstallStatus::none:
    case InstallStatus::waiting:
        return {0xE917, grey};
    case InstallStatus::installing:
        return {std::nullopt, QColor()};
    case InstallStatus::done:
        return {0xEC61, QColor(0x107C10)};
    case InstallStatus::failed:
        return {0xEB90, QColor(0xC42B1C)};
    case InstallStatus::skipped:
        return {0xECE4, grey};
    case InstallStatus::unchecked:
        return {0xE9CE, QColor(0x9D5D00)};
    }
    // Reached only by a value outside the enum, which looks like waiting.
    return {0xE917, grey};
}

} // namespace tolvane
