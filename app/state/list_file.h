#pragma once

#include "state/app_entry.h"
#include "state/category.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tolvane {

// What a list file holds once read. Records that break the types are left out and described
// in `problems`, one text each, so that the rest of the user's list survives.
struct ListFileContent
{
    QList<std::shared_ptr<Category>> categories;
    QList<std::shared_ptr<AppEntry>> apps;
    std::optional<qint64> version;        // the format version; none as catalogVersion
    std::optional<qint64> catalogVersion; // none when absent, null or not an integer
    // Members this version does not know (a later version wrote them): written back unchanged.
    QJsonObject unknownMembers;
    QStringList problems;
};

// The format version this build writes. A file of a higher version is read but never saved
// over: its meaning may go beyond what this build knows.
constexpr qint64 kListFileVersion = 2;

// The parsed text, or the reason it is no list file at all (unreadable JSON, not an object).
struct ListFileRead
{
    std::optional<ListFileContent> content;
    QString error; // set when content is none
};

// Parses a list file's bytes through QJsonDocument. A UTF-8 byte-order mark at the start is
// accepted. Ill-typed records are left out and described (see ListFileContent).
ListFileRead parseListFile(const QByteArray &bytes);

// The list file's text: "version" 2, "catalogVersion" 1, the categories, the programs, then the
// unknown members kept from the file that was read; two-space indent, keys in record order, no
// final line feed.
QByteArray listFileText(const QList<std::shared_ptr<Category>> &categories,
                        const QList<std::shared_ptr<AppEntry>> &apps,
                        const QJsonObject &unknownMembers = {});

} // namespace tolvane
