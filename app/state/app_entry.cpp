#include "state/app_entry.h"

#include "state/category.h"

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
    QString id = json::requiredText(object, u"id"_s);
    AppEntryMembers members;
    try {
        members.name = json::optionalText(object, u"name"_s);
        members.source = json::optionalText(object, u"source"_s);
        members.selected = json::optionalBoolean(object, u"selected"_s);
        members.override = json::optionalText(object, u"override"_s);
        if (!members.override)
            members.installOverride = json::optionalText(object, u"installOverride"_s);
        members.installArgs = json::optionalText(object, u"installArgs"_s);
        members.uninstallCommand = json::optionalText(object, u"uninstallCommand"_s);
        members.category = json::optionalText(object, u"category"_s);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"program \""_s + id + u"\": "_s + QString::fromUtf8(error.what()));
    }
    AppEntry entry = fromMembers(std::move(id), std::move(members));
    entry.unknownMembers = json::unknownMembers(
        object, {u"id"_s, u"name"_s, u"source"_s, u"selected"_s, u"override"_s,
                 u"installOverride"_s, u"installArgs"_s, u"uninstallCommand"_s, u"category"_s});
    return entry;
}

AppEntry AppEntry::fromMembers(QString id, AppEntryMembers members)
{
    static const QString winget = u"winget"_s;
    AppEntry entry;
    entry.name = members.name ? std::move(*members.name) : id;
    entry.source = members.source ? std::move(*members.source) : winget;
    entry.selected = members.selected.value_or(false);
    entry.override
        = members.override ? std::move(members.override) : std::move(members.installOverride);
    entry.installArgs = std::move(members.installArgs);
    entry.uninstallCommand = std::move(members.uninstallCommand);
    entry.category = members.category ? std::move(*members.category) : kGeneralCategoryId;
    entry.id = std::move(id);
    return entry;
}

void AppEntry::writeJson(ListFileWriter &out) const
{
    out.beginObject();
    out.member("id", id);
    out.member("name", name);
    out.member("source", source);
    out.member("selected", selected);
    if (override)
        out.member("override", *override);
    if (installArgs)
        out.member("installArgs", *installArgs);
    if (uninstallCommand)
        out.member("uninstallCommand", *uninstallCommand);
    out.member("category", category);
    out.members(unknownMembers);
    out.endObject();
}

} // namespace tolvane
