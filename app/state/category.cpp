#include "state/category.h"

using namespace Qt::StringLiterals;

namespace tolvane {

Category Category::fromJson(const QJsonObject &object)
{
    Category category;
    category.id = json::requiredText(object, u"id"_s, u"category"_s);
    const QString named = u"category \""_s + category.id + u'"';
    category.name = json::text(object, u"name"_s, category.id, named);
    category.icon = json::text(object, u"icon"_s, u"folder"_s, named);
    return category;
}

JsonMembers Category::toJson() const
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"icon"_s, icon}};
}

} // namespace tolvane
