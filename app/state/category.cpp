#include "state/category.h"

using namespace Qt::StringLiterals;

namespace tolvane {

Category Category::fromJson(const QJsonObject &object)
{
    Category category;
    category.id = json::requiredText(object, u"id"_s);
    try {
        category.name = json::text(object, u"name"_s, category.id);
        category.icon = json::text(object, u"icon"_s, u"folder"_s);
    } catch (const ListFormatError &error) {
        throw ListFormatError(u"category \""_s + category.id + u"\": "_s
                              + QString::fromUtf8(error.what()));
    }
    return category;
}

JsonMembers Category::toJson() const
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"icon"_s, icon}};
}

} // namespace tolvane
