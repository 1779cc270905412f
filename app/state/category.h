#pragma once

#include "state/json_members.h"
#include "state/list_file_writer.h"

#include <QJsonObject>
#include <QString>

namespace tolvane {

inline const QString kGeneralCategoryId = QStringLiteral("general");

// One group of the user's list. AppState owns every category (see AppState::categories).
struct Category
{
    QString id; // "general", a catalog word id, or "c" + milliseconds since 1970 (user-made)
    QString name;
    QString icon; // a key of the category icon table
    // Members this version does not know (a later version wrote them): written back unchanged.
    QJsonObject unknownMembers;

    // "id" required; "name" defaults to the id, "icon" to "folder". Throws ListFormatError.
    static Category fromJson(const QJsonObject &object);
    // "id", "name", "icon", the unknown members.
    void writeJson(ListFileWriter &out) const;
};

} // namespace tolvane
