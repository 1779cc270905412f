/*
 * Holds one program entry's identity, its built-in installer arguments and its list-file form.
 * fromJson and writeJson are the read and write halves of one program object. Every key fromJson
 * knows is kept out of unknownMembers, and writeJson writes the known fields first and then those
 * members back.
 */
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
    // For example, source winget and id AnyDesk.AnyDesk give winget|anydesk.anydesk.
    return source + u'|' + id.toLower();
}

std::optional<QString> AppEntry::effectiveOverride() const
{
    // Any override that is set, even an empty one, replaces the built-in value.
    return override ? override : builtInOverride(id);
}

std::optional<QString> AppEntry::builtInOverride(const QString &id)
{
    if (id.compare(u"anydesk.anydesk"_s, Qt::CaseInsensitive) == 0)
        return kAnyDeskOverride;
    return std::nullopt;
}

AppEntry AppEntry::fromJson(const QJsonObject &object)
{
    AppEntry entry;
    // Read outside the try: without an id there is nothing to name in the message, so its error
    // passes unchanged.
    entry.id = json::requiredText(object, u"id"_s);
    try {
        entry.name = json::optionalText(object, u"name"_s).value_or(entry.id);
        entry.source = json::optionalText(object, u"source"_s).value_or(u"winget"_s);
        entry.selected = json::optionalBoolean(object, u"selected"_s).value_or(false);
        entry.override = json::optionalText(object, u"override"_s);
        if (!entry.override)
            entry.override = json::optionalText(object, u"installOverride"_s);
        entry.installArgs = json::optionalText(object, u"installArgs"_s);
        entry.uninstallCommand = json::optionalText(object, u"uninstallCommand"_s);
        entry.confirmation = json::optionalText(object, u"confirmation"_s);
        entry.category = json::optionalText(object, u"category"_s).value_or(kGeneralCategoryId);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"program \""_s + entry.id + u"\": "_s
                              + QString::fromUtf8(error.what()));
    }
    // installOverride is listed as known, so a file written back carries only override and the
    // older key is dropped.
    entry.unknownMembers
        = json::unknownMembers(object, {u"id"_s, u"name"_s, u"source"_s, u"selected"_s,
                                        u"override"_s, u"installOverride"_s, u"installArgs"_s,
                                        u"uninstallCommand"_s, u"confirmation"_s, u"category"_s});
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
    if (confirmation)
        out.member("confirmation", *confirmation);
    out.member("category", category);
    out.members(unknownMembers);
    out.endObject();
}

} // namespace tolvane
