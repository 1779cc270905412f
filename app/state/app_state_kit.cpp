// AppState: kits — a chosen set of programs written to a file and merged into another list —
// and installing only what is missing.
#include "state/app_state.h"

#include "state/catalog.h"
#include "state/escaped_text.h"
#include "state/texts.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Builds kits from the list, writes them to a file, and merges a kit read from a file into the
// list. kitOf picks the entries a selection names, plus the categories they use, and exportKit
// writes that either as a kit file or as winget export text. importKitFile reads and parses a
// file, then hands the kit to importKit. importKit checks the limits, skips entries of unknown
// source, entries repeated in the kit and entries already listed, adds the rest with copies of
// their settings, creates the kit categories they need and records every outcome in a report. It
// then announces and saves once. leaveOutInstalled narrows a set of entries to those not known to
// be installed.
bool isKnownSource(const QString &source)
{
    return source == u"winget" || source == u"msstore";
}

// unknownSource, and any value the switch does not name, falls through to the unknown-source text,
// so a text is always returned.
QString reasonText(KitSkipReason reason)
{
    switch (reason) {
    case KitSkipReason::inList:
        return texts::kitSkipInList;
    case KitSkipReason::twiceInFile:
        return texts::kitSkipTwice;
    case KitSkipReason::unknownSource:
        break;
    }
    return texts::kitSkipUnknownSource;
}

// The catalog's name of a program, by id in any case; empty when the catalog lacks it.
QString catalogName(const QString &id)
{
    // Built once, on the first call; keys are lower-cased ids, so the look-up ignores case.
    static const QHash<QString, QString> byId = [] {
        QHash<QString, QString> names;
        // Backwards, so that the first program of an id stays.
        const QList<CatalogProgram> &programs = catalogPrograms();
        for (auto program = programs.crbegin(); program != programs.crend(); ++program)
            names.insert(program->id.toLower(), program->name);
        return names;
    }();
    return byId.value(id.toLower());
}

// Every own setting of an entry just added from a kit: unconfirmed, listed and logged. The
// kit's confirmation, if it carried one, is not taken over.
void noteUnconfirmedSettings(const AppEntry &entry, KitImportReport &report,
                             const std::function<void(const QString &)> &log)
{
    // The pairs point at the entry's optional settings, and each key names its setting in the
    // report and the log.
    const std::pair<QString, const std::optional<QString> *> settings[] = {
        {u"override"_s, &entry.override},
        {u"installArgs"_s, &entry.installArgs},
        {u"uninstallCommand"_s, &entry.uninstallCommand},
    };
    for (const auto &[key, text] : settings) {
        if (!*text)
            continue;
        report.unconfirmed.append({entry.name, entry.id, entry.source, key, **text});
        // The report keeps the raw text, while the log line gets it through escapedText.
        log(texts::kitUnconfirmed.arg(entry.name, entry.id, key, escapedText(**text)));
    }
}

} // namespace

Kit AppState::kitOf(const KitSelection &selection) const
{
    Kit kit;
    QSet<QString> used;
    for (const auto &entry : apps) {
        // Only the all, category and ticked kinds choose entries; categoryId matters only for the
        // category kind.
        const bool chosen = selection.kind == KitSelection::all
                            || (selection.kind == KitSelection::category
                                && entry->category == selection.categoryId)
                            || (selection.kind == KitSelection::ticked && entry->selected);
        if (!chosen)
            continue;
        kit.programs.append({*entry, std::nullopt});
        used.insert(entry->category);
    }
    for (const auto &category : categories) {
        // With all, every category goes in, even unused ones. Otherwise only categories an
        // exported entry uses go in, in list order, and an entry whose category id the list lacks
        // brings none.
        if (selection.kind == KitSelection::all || used.contains(category->id))
            kit.categories.append(*category);
    }
    return kit;
}

std::optional<QString> AppState::exportKit(const QString &file, const KitSelection &selection,
                                           KitFormat format)
{
    const Kit kit = kitOf(selection);
    // The winget format also takes the winget version, empty when unknown, and the current time.
    const QByteArray text = format == KitFormat::winget
                                ? wingetExportText(kit, winget.version().value_or(QString()),
                                                   QDateTime::currentDateTime())
                                : kitFileText(kit);
    if (std::optional<QString> error = writeDataFile(file, text))
        return error;
    log(texts::kitExported.arg(QString::number(kit.programs.size()), file));
    return std::nullopt;
}

QCoro::Task<KitImportReport> AppState::importKitFile(QString file,
                                                     std::optional<QString> intoCategory, bool tick)
{
    QFile in(file);
    std::optional<QString> unread;
    // The size is checked before reading, so an oversized file is refused without being loaded.
    // The message gives the limit in whole MiB by integer division.
    if (!in.open(QIODevice::ReadOnly))
        unread = in.errorString();
    else if (in.size() > kKitFileBytesLimit)
        unread = texts::kitFileTooLarge.arg(kKitFileBytesLimit / (1024 * 1024));
    if (unread) {
        log(texts::kitRefused + file + u": "_s + *unread);
        co_return KitImportReport{.error = *unread};
    }
    KitRead read = readKitFile(in.readAll());
    if (!read.kit) {
        log(texts::kitRefused + file + u": "_s + read.error);
        co_return KitImportReport{.error = read.error};
    }
    // The file path becomes the origin named in importKit's log lines.
    co_return co_await importKit(std::move(*read.kit), std::move(intoCategory), tick, file);
}

QCoro::Task<KitImportReport> AppState::importKit(Kit kit, std::optional<QString> intoCategory,
                                                 bool tick, QString origin)
{
    KitImportReport report;
    // Both checks run before anything changes, so a refused kit leaves the list and categories
    // untouched.
    if (kit.programs.size() > kKitProgramsLimit) {
        report.error = texts::kitTooManyPrograms.arg(kit.programs.size()).arg(kKitProgramsLimit);
    } else if (intoCategory && !categoryById(*intoCategory)) {
        report.error = u"the list has no category \""_s + *intoCategory + u'"';
    }
    if (!report.error.isEmpty()) {
        log(texts::kitRefused + origin + u": "_s + report.error);
        co_return report;
    }

    // Every look-up below is by hash: a kit's import takes time in proportion to its size and
    // the list's, not to their product.
    QSet<QString> categoryIds;
    for (const auto &category : std::as_const(categories))
        categoryIds.insert(category->id);
    QHash<QString, const Category *> kitCategories; // the first of each id: filled backwards
    for (auto category = kit.categories.crbegin(); category != kit.categories.crend(); ++category)
        kitCategories.insert(category->id, &*category);
    QList<std::shared_ptr<Category>> created;
    // Where a program goes: the chosen category, else its own when the list or the kit has it.
    const auto categoryFor = [&](const QString &own) -> QString {
        if (intoCategory)
            return *intoCategory;
        if (categoryIds.contains(own))
            return own;
        const auto fromKit = kitCategories.constFind(own);
        if (fromKit == kitCategories.constEnd())
            return kGeneralCategoryId;
        categoryIds.insert(own);
        created.append(std::make_shared<Category>(**fromKit));
        report.createdCategories.append((*fromKit)->name);
        log(texts::categoryAdded + (*fromKit)->name);
        return own;
    };

    // A program is checked against seen before listed. So a program that is already listed and
    // appears twice in the kit is skipped as inList the first time and as twiceInFile the second.
    QSet<QString> listed;
    listed.reserve(apps.size());
    for (const auto &entry : std::as_const(apps))
        listed.insert(entry->key());
    QSet<QString> seen;
    for (KitProgram &program : kit.programs) {
        AppEntry &entry = program.entry;
        const auto skip = [&](KitSkipReason reason) {
            report.skipped.append({entry.name, entry.id, entry.source, reason});
            log(texts::kitSkipped.arg(entry.name, entry.id, entry.source, reasonText(reason)));
        };
        if (!isKnownSource(entry.source)) {
            skip(KitSkipReason::unknownSource);
            continue;
        }
        const QString key = entry.key();
        if (seen.contains(key)) {
            skip(KitSkipReason::twiceInFile);
            continue;
        }
        seen.insert(key);
        if (listed.contains(key)) {
            skip(KitSkipReason::inList);
            continue;
        }
        // A name equal to its id counts as no name. The installed scan's name is tried first, then
        // the catalog's, and the id stays when neither knows it.
        if (entry.name == entry.id) {
            const QString lower = entry.id.toLower();
            QString known = installed.names.value(lower);
            if (known.isEmpty())
                known = catalogName(entry.id);
            if (!known.isEmpty())
                entry.name = known;
        }
        // The new entry copies only id, name, source and the three settings from the kit; selected
        // follows tick, and no installed state is taken over.
        auto added = std::make_shared<AppEntry>();
        added->id = entry.id;
        added->name = entry.name;
        added->source = entry.source;
        added->selected = tick;
        added->override = entry.override;
        added->installArgs = entry.installArgs;
        added->uninstallCommand = entry.uninstallCommand;
        added->category = categoryFor(entry.category);
        apps.append(added);
        report.added.append(added);
        log(texts::addedToList.arg(added->name, added->id, added->source));
        noteUnconfirmedSettings(*added, report, [this](const QString &line) { log(line); });
    }
    // The new categories in the order they were made, before "general" as categories made by
    // hand; at the front when the list has no "general".
    qsizetype at = 0;
    // at ends on the index of "general", or on the size of the list when it has none.
    while (at < categories.size() && categories[at]->id != kGeneralCategoryId)
        ++at;
    if (at == categories.size()) {
        at = 0;
        std::reverse(created.begin(), created.end()); // as each one put first in turn
    }
    // With categories [A, general, B] and created [X, Y], the result is [A, X, Y, general, B].
    categories = categories.first(at) + created + categories.sliced(at);
    // One arg() call: a path may hold "%1" itself.
    log(texts::kitImported.arg(origin, QString::number(report.added.size()),
                               QString::number(report.skipped.size()),
                               QString::number(report.createdCategories.size())));
    // One announce and one save cover the whole import, after every entry has been added.
    announce();
    co_await save();
    co_return report;
}

// Unknown installed state counts as missing, so only entries known to be installed are dropped,
// each with a log line. The rest keep their order.
QList<std::shared_ptr<AppEntry>>
AppState::leaveOutInstalled(QList<std::shared_ptr<AppEntry>> entries)
{
    QList<std::shared_ptr<AppEntry>> missing;
    for (auto &entry : entries) {
        if (entry->installed.value_or(false))
            log(texts::leftOutInstalled.arg(entry->name, entry->id));
        else
            missing.append(std::move(entry));
    }
    return missing;
}

} // namespace tolvane
