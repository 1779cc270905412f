#pragma once

#include "state/list_file.h"

#include <QByteArray>
#include <QString>

namespace tolvane::test {

// The list text that save round `round` writes: big enough that a write takes a while, and
// different in every round (the first program's name says the round).
inline QByteArray saveRoundText(int round)
{
    using namespace Qt::StringLiterals;
    QList<std::shared_ptr<Category>> categories
        = {std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s})};
    QList<std::shared_ptr<AppEntry>> apps;
    for (int i = 0; i < 3000; ++i) {
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"Vendor.Program"_s + QString::number(i);
        entry->name = i == 0 ? u"round "_s + QString::number(round)
                             : u"תוכנה "_s + QString::number(i + round);
        entry->source = u"winget"_s;
        entry->selected = (i + round) % 2 == 0;
        entry->category = u"general"_s;
        apps.append(entry);
    }
    return listFileText(categories, apps);
}

} // namespace tolvane::test
