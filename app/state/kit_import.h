#pragma once

#include "state/app_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tolvane {

// The largest kit an import takes: far above real kits (the whole built-in catalog is 160
// programs, a technician's kit a few hundred), low enough that a damaged or foreign file cannot
// make an import that runs for minutes. A kit beyond either is refused.
inline constexpr qsizetype kKitProgramsLimit = 10'000;
inline constexpr qint64 kKitFileBytesLimit = 16 * 1024 * 1024;

// Which programs of the list a kit is made of.
struct KitSelection
{
    enum Kind {
        all,      // the whole list, every category
        category, // the programs of one category, with that category
        ticked,   // the ticked programs, with their categories
    };
    Kind kind = all;
    QString categoryId; // for `category`
};

// Why a program of a kit was not added.
enum class KitSkipReason {
    inList,        // the list has it already (same source, id in any case)
    twiceInFile,   // an earlier program of the kit is the same program
    unknownSource, // neither "winget" nor "msstore"
};

struct KitSkip
{
    QString name;
    QString id;
    QString source;
    KitSkipReason reason;
};

// One own setting of an added program ("override", "installArgs" or "uninstallCommand" and its
// text): a kit is written outside Tolvane, so it is not used until this user confirms it.
struct KitSetting
{
    QString name;
    QString id;
    QString source;
    QString key;
    QString text;
};

// What an import did: the programs it added (in the kit's order), those it skipped and why, the
// names of the categories it created, the settings it brought in. `error` is set, and nothing was
// changed, when the file was refused or the target category does not exist.
struct KitImportReport
{
    QString error;
    QList<std::shared_ptr<AppEntry>> added;
    QList<KitSkip> skipped;
    QStringList createdCategories;
    QList<KitSetting> unconfirmed; // every setting of the added programs, in their order
};

} // namespace tolvane
