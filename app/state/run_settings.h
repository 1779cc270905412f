#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tolvane {

struct AppEntry;
class SettingsConfirmation;

// What one install or removal of the queue uses of a program's settings.
struct RunSettings
{
    std::optional<QString> override; // the entry's own, else the built-in one
    std::optional<QString> installArgs;
    std::optional<QString> uninstallCommand;
};

// The entry's own settings when `confirmations` holds them; otherwise the entry runs as if it
// had none (the built-in override still applies) and `log` gets one line naming the settings
// left out, unless `trustUnconfirmed`: then they are used and the line says so. Only the
// settings the run would use count: override and installArgs for an install, uninstallCommand
// for a removal.
RunSettings runSettings(const AppEntry &entry, bool removal,
                        const SettingsConfirmation &confirmations, bool trustUnconfirmed,
                        const std::function<void(const QString &)> &log);

} // namespace tolvane
