#include "state/category.h"

using namespace Qt::StringLiterals;

namespace tolvane {

Category Category::fromJson(const QJsonObject &object)
{
    QString id = json::requiredText(object, u"id"_s);
    std::optional<QString> name;
    std::optional<QString> icon;
    try {
        name = json::optionalText(object, u"name"_s);
        icon = json::optionalText(object, u"icon"_s);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"category \""_s + id + u"\": "_s + QString::fromUtf8(error.what()));
    }
    Category category = fromMembers(std::move(id), std::move(name), std::move(icon));
    category.unknownMembers = json::unknownMembers(object, {u"id"_s, u"name"_s, u"icon"_s});
    return category;
}

Category Category::fromMembers(QString id, std::optional<QString> name, std::optional<QString> icon)
{
    static const QString folder = u"folder"_s;
    Category category;
    category.name = name ? std::move(*name) : id;
    category.icon = icon ? std::move(*icon) : folder;
    category.id = std::move(id);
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
