/*
 * Lists which of an entry's three optional settings are present, in a fixed order, pairing each
 * with its display name and escaped text.
 */
#include "ui/programs/unconfirmed_settings.h"

#include "state/app_entry.h"
#include "state/escaped_text.h"
#include "ui/programs/programs_texts.h"

namespace tolvane {

QList<ShownSetting> shownSettings(const AppEntry &entry)
{
    const std::pair<QString, const std::optional<QString> *> settings[] = {
        {uitext::overrideName, &entry.override},
        {uitext::installArgsName, &entry.installArgs},
        {uitext::uninstallCommandName, &entry.uninstallCommand},
    };
    QList<ShownSetting> shown;
    for (const auto &[name, text] : settings) {
        // Only an absent setting is skipped; a present but empty string is still listed.
        if (*text)
            shown.append({name, escapedText(**text)});
    }
    return shown;
}

} // namespace tolvane
