/*
 * Chooses which of an entry's own settings one queue step may use, and logs the choice whenever a
 * setting is set but not confirmed.
 */
#include "state/run_settings.h"

#include "state/app_entry.h"
#include "state/install_texts.h"
#include "state/settings_confirmation.h"

using namespace Qt::StringLiterals;

namespace tolvane {

RunSettings runSettings(const AppEntry &entry, bool removal,
                        const SettingsConfirmation &confirmations, bool trustUnconfirmed,
                        const std::function<void(const QString &)> &log)
{
    RunSettings own;
    if (removal)
        own.uninstallCommand = entry.uninstallCommand;
    else
        own = {entry.effectiveOverride(), entry.installArgs, std::nullopt};
    QStringList used;
    if (!removal && entry.override)
        used.append(u"override"_s);
    if (!removal && entry.installArgs)
        used.append(u"installArgs"_s);
    if (removal && entry.uninstallCommand)
        used.append(u"uninstallCommand"_s);
    // With nothing set, the confirmation is not consulted.
    if (used.isEmpty() || confirmations.confirmed(entry))
        return own;
    if (trustUnconfirmed) {
        log(texts::settingsTrusted.arg(used.join(u", "_s)));
        return own;
    }
    log(texts::settingsSkipped.arg(used.join(u", "_s)));
    // Unconfirmed and untrusted: only the built-in override for the id remains.
    return {AppEntry::builtInOverride(entry.id), std::nullopt, std::nullopt};
}

} // namespace tolvane
