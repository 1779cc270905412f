#pragma once

#include "state/app_entry.h"
#include "state/category.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tolvane {

// One program of a kit: the list's record (id, name, source, category, silent settings) and,
// from a winget export file, the version the exporting machine had.
struct KitProgram
{
    AppEntry entry;
    std::optional<QString> version;
};

// A chosen set of programs carried from one machine to the next, with the categories they
// belong to. A kit read from a winget export file has no categories, and its programs are
// named by their ids and sit in "general".
struct Kit
{
    QList<Category> categories;
    QList<KitProgram> programs;
};

enum class KitFormat {
    tolvane, // our own kit file
    winget,  // the file that `winget export` writes and `winget import` reads
};

// A kit file read, or why it was refused (`error`, set when `kit` is none).
struct KitRead
{
    std::optional<Kit> kit;
    KitFormat format = KitFormat::tolvane;
    QString error;
};

// Our kit file: "kitVersion" 1, "categories" (as in the list file), "apps" (the list file's
// program objects without "selected": id, name, source, the silent settings that are set,
// category). The list file's layout: two-space indent, no final line feed.
QByteArray kitFileText(const Kit &kit);

// A winget export file of the kit's programs, grouped by source in the order the sources first
// appear ("winget", "msstore"; a program of another source is left out, winget could not tell
// where to take it from). No versions: `winget import` then installs the latest.
QByteArray wingetExportText(const Kit &kit, const QString &wingetVersion, const QDateTime &created);

// Reads a kit file in either format, told apart by its keys. Refused: text that is not JSON or
// not an object, a file of neither format, a kit of a newer version, a record of the wrong
// types or with an empty id, a winget source without a name. A file that parses but holds no
// programs is a kit without programs.
KitRead readKitFile(const QByteArray &bytes);

} // namespace tolvane
