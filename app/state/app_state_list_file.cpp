// AppState: loading and saving the list file, and the catalog merge.
#include "state/app_state.h"

#include "platform/paths.h"
#include "platform/process_runner.h"
#include "state/catalog.h"
#include "state/list_file.h"
#include "state/list_file_saver.h"
#include "state/texts.h"
#include "winget/winget.h"

#include <QCoroSignal>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tolvane {

// Reads and parses the list file, then fills apps and categories from it. Bytes it cannot use are
// copied aside first, and saving is refused if that copy fails. It merges the catalog when the
// file has no catalog version, and ensures the general category exists. The result is saved only
// when it differs from what was read.
QCoro::Task<> AppState::load()
{
    // Stays empty when the file is missing, cannot be opened or read, or does not parse; the lists
    // are then built from the catalog alone.
    std::optional<ListFileContent> data;
    QByteArray bytes;      // the file as read
    bool fileRead = false; // the file exists and its bytes are in `bytes`
    // Kept apart from data, because after the catalog merge a file that existed but gave no data
    // is logged as replaced.
    const bool fileExists = QFile::exists(listFile);
    // Cleared on every load, so a later successful read shows no earlier error.
    listReadError.reset();
    if (fileExists) {
        QString error;
        QFile file(listFile);
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
        } else {
            bytes = file.readAll();
            // readAll reports failure only through error(), so a failed read is caught here rather
            // than by open.
            if (file.error() == QFileDevice::NoError)
                fileRead = true;
            else
                error = file.errorString();
        }
        if (fileRead) {
            ListFileRead read = parseListFile(bytes);
            if (read.content)
                data = std::move(read.content);
            else
                error = read.error;
        }
        // A read or parse error discards the file's content; problems, by contrast, are logged one
        // by one while the parsed data is still used.
        if (!error.isEmpty()) {
            listReadError = error;
            log(texts::readFailed + error);
        } else {
            for (const QString &problem : std::as_const(data->problems))
                log(texts::readFailed + problem);
        }
        // What we could not use is copied aside, and the copy checked, before the closing save
        // may replace it. When neither reading nor the copy worked, nothing replaces the file.
        if (!error.isEmpty() || !data->problems.isEmpty()) {
            // The millisecond suffix gives each load its own copy, so a later broken read never
            // overwrites an earlier copy.
            const QString copy
                = listFile + u".broken-"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
            // Only bytes that were actually read can be copied; without a verified copy, saves are
            // refused so the original file stays as it is.
            if (fileRead && writeCheckedCopy(copy, bytes)) {
                log(texts::setAside + copy);
            } else {
                refuseSaves(texts::notSetAside.arg(listFile));
            }
        }
        // A missing version counts as 0; a version above kListFileVersion means the file is kept
        // unwritten.
        if (data && data->version.value_or(0) > kListFileVersion)
            refuseSaves(texts::newerVersion.arg(*data->version).arg(listFile));
    }

    // Cleared first, so a reload never mixes old entries with new ones.
    apps.clear();
    categories.clear();
    m_unknownFileMembers = {};
    if (data) {
        apps = std::move(data->apps);
        categories = std::move(data->categories);
        m_unknownFileMembers = std::move(data->unknownMembers);
    }

    // A missing catalogVersion is treated as 0, so such a file gets the catalog merged once.
    if (!data || data->catalogVersion.value_or(0) < 1) {
        if (data) {
            const QString backup = joinPath(
                dataDir, u"apps.backup-"_s
                             + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s)
                             + u".json"_s);
            // A failed backup is not fatal: the merge goes ahead and only success is logged.
            if (writeCheckedCopy(backup, bytes))
                log(texts::backedUp + backup);
        }
        mergeCatalog();
        // The message depends on whether the merged list may be saved over the unreadable file.
        if (fileExists && !data)
            log(savesRefused ? texts::catalogNotSaved : texts::replacedByCatalog);
    }

    // The general category is added whenever it is missing, so it is always there as the fallback
    // of the loop below.
    if (!categoryById(kGeneralCategoryId))
        categories.append(std::make_shared<Category>(
            Category{kGeneralCategoryId, texts::generalName, u"folder"_s}));
    // A scan of the few categories per program: Qt's seeded string hash costs more than that.
    for (const auto &entry : std::as_const(apps)) {
        // Entries whose category no longer exists are moved to general rather than dropped.
        if (!categoryById(entry->category))
            entry->category = kGeneralCategoryId;
    }

    // Nothing is written when loading changed nothing, nor over a file that must stay.
    if (savesRefused || (fileRead && listFileText(categories, apps, m_unknownFileMembers) == bytes))
        co_return;
    // Reached when something changed or the file is new; for example, a catalog merge changes the
    // text, so it is written.
    co_await save();
}

// Writes the bytes and reads them back; a result of writeFile that tests true counts as failure.
// True only when the reread bytes equal the given ones exactly.
bool AppState::writeCheckedCopy(const QString &target, const QByteArray &bytes) const
{
    if (ListFileSaver::writeFile(target, bytes))
        return false;
    QFile copy(target);
    return copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes;
}

// Only the first reason is kept and reported; later calls do nothing.
void AppState::refuseSaves(const QString &reason)
{
    if (savesRefused)
        return;
    savesRefused = reason;
    reportStartupFailure(reason);
}

// Checked by both save paths; each refused attempt also counts as a failed save, so the count and
// error reach the user.
bool AppState::saveRefused()
{
    if (listFile.isEmpty()) {
        noteSaveFailure(u"the list file is not set"_s);
        return true;
    }
    if (savesRefused) {
        noteSaveFailure(*savesRefused);
        return true;
    }
    return false;
}

// failedSaves grows with each failure, and saveError holds only the latest one.
void AppState::noteSaveFailure(const QString &error)
{
    log(texts::saveFailed + error);
    ++failedSaves;
    saveError = error;
    announce();
}

// Queues a write without waiting for it; unlike save(), the caller never learns the result.
void AppState::startSave()
{
    if (saveRefused())
        return;
    m_saver->request(listFile, listFileText(categories, apps, m_unknownFileMembers));
}

// queue.running is read before the processes are killed, so it reflects the state at the moment of
// closing. Returns whether a queue was cut short.
bool AppState::endSession()
{
    const bool queueCutShort = queue.running;
    killRunningProcesses();
    removeUnfinishedExportFiles();
    if (queueCutShort) {
        log(texts::closedMidQueue);
        startSave();
    }
    // Flushed before the lock is released, so no write of this process lands after another process
    // may take the list.
    m_saver->flush(); // a failure is logged and shown as any other
    releaseListLock();
    return queueCutShort;
}

// Returns true only when the write that completed this request reported no error; a refused save
// returns false without writing.
QCoro::Task<bool> AppState::save()
{
    if (saveRefused())
        co_return false;
    const quint64 number
        = m_saver->request(listFile, listFileText(categories, apps, m_unknownFileMembers));
    // Each write completes every request up to its number; a coalesced request is completed
    // by the later write that carried its text or a newer one.
    for (;;) {
        // Finished signals of earlier writes are skipped. For example, with number 5, a signal
        // carrying upTo 4 loops again, while upTo 6 ends the wait.
        const auto [upTo, error] = co_await qCoro(m_saver.get(), &ListFileSaver::finished);
        if (upTo >= number)
            co_return !error.has_value();
    }
}

// Adds each catalog category whose id is not listed (ids compared exactly). Catalog programs are
// matched to list entries by lowercased id.
void AppState::mergeCatalog()
{
    QSet<QString> categoryIds;
    for (const auto &category : std::as_const(categories))
        categoryIds.insert(category->id);
    for (const CatalogCategory &category : catalogCategories()) {
        if (!categoryIds.contains(category.id))
            categories.append(
                std::make_shared<Category>(Category{category.id, category.name, category.icon}));
    }

    // If an id repeats in the catalog, insert keeps the later program's category.
    QHash<QString, QString> catalogCategoryOf;
    for (const CatalogProgram &program : catalogPrograms())
        catalogCategoryOf.insert(program.id.toLower(), program.category);
    QSet<QString> listedIds;
    for (const auto &entry : std::as_const(apps)) {
        const QString lowerId = entry->id.toLower();
        // Only entries still in general take the catalog's category; a category the user chose is
        // kept.
        if (entry->category == kGeneralCategoryId)
            entry->category = catalogCategoryOf.value(lowerId, entry->category);
        listedIds.insert(lowerId);
    }

    int added = 0;
    for (const CatalogProgram &program : catalogPrograms()) {
        const QString lowerId = program.id.toLower();
        if (listedIds.contains(lowerId))
            continue;
        auto entry = std::make_shared<AppEntry>();
        entry->id = program.id;
        entry->name = program.name;
        entry->source = program.source;
        entry->category = program.category;
        apps.append(std::move(entry));
        // Inserting the added id stops a catalog id that differs only in case from being appended
        // twice.
        listedIds.insert(lowerId);
        ++added;
    }
    // Logs the number of programs added and the total number of categories after the merge, not
    // the number of categories added.
    log(texts::catalogMerged.arg(added).arg(categories.size()));
}

} // namespace tolvane
