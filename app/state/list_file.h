#pragma once

#include "state/app_entry.h"
#include "state/category.h"

#include <QByteArray>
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
    std::optional<qint64> catalogVersion; // none when absent, null or not an integer
    QStringList problems;
};

// The parsed text, or the reason it is no list file at all (unreadable JSON, not an object).
struct ListFileRead
{
    std::optional<ListFileContent> content;
    QString error; // set when content is none
};

// Parses a list file's bytes. A UTF-8 byte-order mark at the start is accepted. A well-formed,
// well-typed text is read directly (readWellFormedListFile); every other one, and so every error
// text, goes through readListFileDocument.
ListFileRead parseListFile(const QByteArray &bytes);
// The general reader: any text (without a byte-order mark), through QJsonDocument.
ListFileRead readListFileDocument(const QByteArray &text);

// The list file's text: "version" 2, "catalogVersion" 1, the categories, the programs; two-space
// indent, keys in record order, no final line feed.
QByteArray listFileText(const QList<std::shared_ptr<Category>> &categories,
                        const QList<std::shared_ptr<AppEntry>> &apps);

} // namespace tolvane
