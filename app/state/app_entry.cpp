#include "state/app_entry.h"

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// AnyDesk's own installer ignores winget's silent switches; these make it install quietly.
const QString kAnyDeskOverride
    = u"--install \"C:\\Program Files (x86)\\AnyDesk\" --start-with-win --create-shortcuts "
      u"--create-desktop-icon --silent"_s;

} // namespace

QString AppEntry::key() const
{
    return source + u'|' + id.toLower();
}

std::optional<QString> AppEntry::effectiveOverride() const
{
    if (override)
        return override;
    if (id.toLower() == u"anydesk.anydesk"_s)
        return kAnyDeskOverride;
    return std::nullopt;
}

AppEntry AppEntry::fromJson(const QJsonObject &object)
{
    AppEntry entry;
    entry.id = json::requiredText(object, u"id"_s);
    try {
        entry.name = json::text(object, u"name"_s, entry.id);
        entry.source = json::text(object, u"source"_s, u"winget"_s);
        entry.selected = json::boolean(object, u"selected"_s, false);
        entry.override = json::optionalText(object, u"override"_s);
        if (!entry.override)
            entry.override = json::optionalText(object, u"installOverride"_s);
        entry.installArgs = json::optionalText(object, u"installArgs"_s);
        entry.uninstallCommand = json::optionalText(object, u"uninstallCommand"_s);
        entry.category = json::text(object, u"category"_s, u"general"_s);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"program \""_s + entry.id + u"\": "_s
                              + QString::fromUtf8(error.what()));
    }
    return entry;
}

JsonMembers AppEntry::toJson() const
{
    JsonMembers members;
    members.reserve(8);
    members.append({u"id"_s, id});
    members.append({u"name"_s, name});
    members.append({u"source"_s, source});
    members.append({u"selected"_s, selected});
    if (override)
        members.append({u"override"_s, *override});
    if (installArgs)
        members.append({u"installArgs"_s, *installArgs});
    if (uninstallCommand)
        members.append({u"uninstallCommand"_s, *uninstallCommand});
    members.append({u"category"_s, category});
    return members;
}

} // namespace tolvane
