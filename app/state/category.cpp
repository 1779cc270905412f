/*
 * Reads one category from a JSON object and writes it back through ListFileWriter. Name and icon
 * have defaults, and members it does not know are kept for the writer.
 */
#include "state/category.h"

using namespace Qt::StringLiterals;

namespace tolvane {

Category Category::fromJson(const QJsonObject &object)
{
    Category category;
    category.id = json::requiredText(object, u"id"_s);
    try {
        // Format errors in name or icon are thrown again with the category's id in front; an error
        // on the id itself is thrown without that prefix.
        category.name = json::optionalText(object, u"name"_s).value_or(category.id);
        category.icon = json::optionalText(object, u"icon"_s).value_or(u"folder"_s);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"category \""_s + category.id + u"\": "_s
                              + QString::fromUtf8(error.what()));
    }
    category.unknownMembers = json::unknownMembers(object, {u"id"_s, u"name"_s, u"icon"_s});
    return category;
}

void Category::writeJson(ListFileWriter &out) const
{
    out.beginObject();
    out.member("id", id);
    out.member("name", name);
    out.member("icon", icon);
    out.members(unknownMembers);
    out.endObject();
}

} // namespace tolvane
