// AppState: the operations through which the screens edit the list and read figures from it.
#include "state/app_state.h"

#include "state/texts.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

// Edits the shared list of program entries and categories, and answers counts and lists drawn from
// them. Each editing method changes entries or categories in place, calls announce() so the
// screens redraw, then saves. The coroutines await save(), while the plain methods call
// startSave() and return without waiting. Entries live in apps as shared pointers, but the screens
// hand raw pointers back. removeApp and deleteCategory look that pointer up first, so one no
// longer listed changes nothing. The read-only methods scan apps or categories afresh on every
// call.
QCoro::Task<> AppState::addApp(QString id, QString name, QString source, QString category,
                               std::optional<QString> installedVersion, bool selected)
{
    // A duplicate needs the same source and the same id ignoring case, so the same id under
    // another source is still added.
    if (contains(id, source))
        co_return;
    auto entry = std::make_shared<AppEntry>();
    entry->id = id;
    entry->name = name;
    entry->source = source;
    entry->selected = selected;
    entry->category = category;
    apps.append(entry);
    log(texts::addedToList.arg(name, id, source));

    // Without a version the install state is unknown, so the entry is saved as it stands. When
    // winget is available, refreshAddedEntry is started without co_await, and addApp returns
    // before that scan ends.
    if (!installedVersion) {
        announce();
        co_await save();
        if (wingetFound)
            refreshAddedEntry(entry); // runs on by itself; catches its own errors
        co_return;
    }
    entry->installed = true;
    // An empty version string still marks the program installed but leaves installedVersion unset.
    if (!installedVersion->isEmpty())
        entry->installedVersion = installedVersion;
    announce();
    co_await save();
    try {
        co_await resolveLaunchFor(entry); // so that its row can offer to open it at once
    } catch (const std::exception &) {
        // The inventory could not be scanned: the row just offers no opening yet.
    }
    // A second announce, so the row picks up what resolveLaunchFor found after the first redraw.
    announce();
}

// The entry is held by shared pointer across the await, so it stays alive even if removeApp drops
// it from apps meanwhile; the update then lands on an entry no longer listed.
QCoro::Task<> AppState::refreshAddedEntry(std::shared_ptr<AppEntry> entry)
{
    try {
        const InstalledInfo info = co_await winget.installed();
        if (!info.failures.isEmpty())
            co_return; // a scan that did not answer says nothing: the entry stays unknown
        entry->installed = info.has(entry->id);
        entry->installedVersion = info.versionOf(entry->id);
        announce();
    } catch (const std::exception &) {
        // installed() answers every failure with an empty result; nothing to do otherwise.
    }
}

QCoro::Task<> AppState::removeApp(AppEntry *entry)
{
    const auto found = std::find_if(apps.begin(), apps.end(),
                                    [entry](const auto &listed) { return listed.get() == entry; });
    if (found == apps.end())
        co_return;
    const std::shared_ptr<AppEntry> removed = *found; // alive while it is logged
    apps.erase(found);
    log(texts::removedFromList.arg(removed->name, removed->id));
    announce();
    co_await save();
}

void AppState::toggle(AppEntry *entry, bool selected)
{
    entry->selected = selected;
    announce();
    startSave();
}

void AppState::selectAll(bool selected, const QList<std::shared_ptr<AppEntry>> &entries,
                         bool onlyNotInstalled)
{
    // With onlyNotInstalled the selected argument is ignored: entries known installed are cleared
    // and all others, unknown ones included, are ticked.
    for (const auto &entry : entries)
        entry->selected = onlyNotInstalled ? entry->installed != true : selected;
    announce();
    startSave();
}

void AppState::setAppCategory(AppEntry *entry, const QString &categoryId)
{
    if (entry->category == categoryId)
        return;
    entry->category = categoryId;
    // The log line falls back to the raw id when no category has that id.
    const Category *category = categoryById(categoryId);
    log(entry->name + texts::movedToCategory + (category ? category->name : categoryId));
    announce();
    startSave();
}

void AppState::updateTweaks(AppEntry *entry, const QString &installArgs, const QString &override,
                            const QString &uninstallCommand)
{
    // Blank or whitespace-only text clears a setting to nullopt; otherwise the trimmed text is
    // kept, so "  /S " is stored as "/S".
    const auto cleaned = [](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    entry->installArgs = cleaned(installArgs);
    entry->override = cleaned(override);
    entry->uninstallCommand = cleaned(uninstallCommand);
    log(texts::tweaksUpdated + entry->name);
    // The new settings stay in place even when confirmation fails; the failure is only logged.
    if (const std::optional<QString> error = confirmations.confirm(*entry))
        log(texts::confirmFailed + *error);
    announce();
    startSave();
}

void AppState::addCategory(const QString &name, const QString &icon)
{
    // A new category goes just before "general", so "general" stays after the hand-made ones; with
    // no "general" it goes to the front.
    const auto general = std::find_if(categories.begin(), categories.end(),
                                      [](const auto &c) { return c->id == kGeneralCategoryId; });
    const qsizetype place = general == categories.end() ? 0 : general - categories.begin();
    // The id is "c" followed by the current milliseconds since the epoch, which keeps it apart
    // from kGeneralCategoryId.
    categories.insert(place, std::make_shared<Category>(Category{
                                 u"c"_s + QString::number(QDateTime::currentMSecsSinceEpoch()),
                                 name.trimmed(), icon}));
    log(texts::categoryAdded + name);
    announce();
    startSave();
}

void AppState::updateCategory(Category *category, const QString &icon, const QString &name)
{
    const QString trimmed = name.trimmed();
    // A blank name keeps the old name, while the icon is replaced every time.
    if (!trimmed.isEmpty())
        category->name = trimmed;
    category->icon = icon;
    announce();
    startSave();
}

void AppState::deleteCategory(Category *category)
{
    // "general" cannot be deleted, because it takes in the entries of every deleted category.
    if (category->id == kGeneralCategoryId)
        return;
    // A category no longer in the list (a stale dialog) changes nothing.
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [category](const auto &c) { return c.get() == category; });
    if (found == categories.end())
        return;
    // Each entry of the deleted category moves to "general" and is counted for the log; three
    // moved entries log " (3" followed by the moved text.
    int moved = 0;
    for (const auto &entry : std::as_const(apps)) {
        if (entry->category == category->id) {
            entry->category = kGeneralCategoryId;
            ++moved;
        }
    }
    const std::shared_ptr<Category> removed = *found;
    categories.erase(found);
    log(texts::categoryDeleted + removed->name + u" ("_s + QString::number(moved)
        + texts::categoryDeletedMoved);
    announce();
    startSave();
}

void AppState::moveCategory(int from, int to)
{
    // An out-of-range source index is ignored, and this check also covers an empty list before the
    // clamp. The target is clamped instead: moving to 10 in four categories moves to index 3.
    if (from < 0 || from >= categories.size())
        return;
    to = std::clamp(to, 0, int(categories.size()) - 1);
    categories.move(from, to);
    announce();
    startSave();
}

bool AppState::contains(const QString &id, const QString &source) const
{
    // Ids compare in lower case, while the source must match exactly.
    const QString lowerId = id.toLower();
    return std::any_of(apps.begin(), apps.end(), [&](const auto &entry) {
        return entry->source == source && entry->id.toLower() == lowerId;
    });
}

Category *AppState::categoryById(const QString &id) const
{
    for (const auto &category : categories) {
        if (category->id == id)
            return category.get();
    }
    return nullptr;
}

int AppState::countIn(const QString &categoryId) const
{
    return int(std::count_if(apps.begin(), apps.end(),
                             [&](const auto &entry) { return entry->category == categoryId; }));
}

int AppState::selectedCount() const
{
    return int(
        std::count_if(apps.begin(), apps.end(), [](const auto &entry) { return entry->selected; }));
}

QList<std::shared_ptr<AppEntry>> AppState::selectedInstalled() const
{
    QList<std::shared_ptr<AppEntry>> result;
    for (const auto &entry : apps) {
        // installed must be exactly true, so entries whose state is unknown are left out.
        if (entry->selected && entry->installed == true)
            result.append(entry);
    }
    return result;
}

int AppState::installedCount() const
{
    return int(std::count_if(apps.begin(), apps.end(),
                             [](const auto &entry) { return entry->installed == true; }));
}

// Listed ids are gathered in lower case regardless of source, so a package whose id is listed
// under any source is left out.
QList<InstalledPkg> AppState::installedNotInList() const
{
    QSet<QString> listed;
    for (const auto &entry : apps)
        listed.insert(entry->id.toLower());
    QList<InstalledPkg> result;
    for (const InstalledPkg &package : installed.packages) {
        if (!listed.contains(package.id.toLower()))
            result.append(package);
    }
    // Code unit by code unit on the lower-case names; a prefix sorts first.
    std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return result;
}

} // namespace tolvane
