#pragma once

#include "state/list_file.h"

#include <QByteArray>
#include <QString>

namespace tolvane::test {

// The records that save round `round` writes: big enough that a write takes a while, and
// different in every round only in the first program's name ("round" and six digits), so that
// a round's text is made by patching those digits.
inline QList<std::shared_ptr<AppEntry>> saveRoundApps(int round)
{
    using namespace Qt::StringLiterals;
    QList<std::shared_ptr<AppEntry>> apps;
    for (int i = 0; i < 3000; ++i) {
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"Vendor.Program"_s + QString::number(i);
        entry->name = i == 0 ? u"round %1"_s.arg(round, 6, 10, QChar(u'0'))
                             : u"תוכנה "_s + QString::number(i);
        entry->source = u"winget"_s;
        entry->selected = i % 2 == 0;
        entry->category = u"general"_s;
        apps.append(entry);
    }
    return apps;
}

inline QList<std::shared_ptr<Category>> saveRoundCategories()
{
    using namespace Qt::StringLiterals;
    return {std::make_shared<Category>(Category{u"general"_s, u"כללי"_s, u"folder"_s})};
}

inline QByteArray saveRoundText(int round)
{
    return listFileText(saveRoundCategories(), saveRoundApps(round));
}

// The round whose text `bytes` is, or -1.
inline int saveRoundOf(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf("\"round ");
    if (at < 0)
        return -1;
    bool ok = false;
    const int round = bytes.mid(at + 7, 6).toInt(&ok);
    return ok && bytes == saveRoundText(round) ? round : -1;
}

} // namespace tolvane::test
