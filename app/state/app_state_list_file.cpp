// AppState: loading and saving the list file, and the catalog merge.
#include "state/app_state.h"

#include "platform/paths.h"
#include "state/catalog.h"
#include "state/list_file.h"
#include "state/list_file_saver.h"
#include "state/texts.h"

#include <QCoroSignal>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tolvane {

QCoro::Task<> AppState::load()
{
    std::optional<ListFileContent> data;
    if (QFile::exists(listFile)) {
        QString error;
        QFile file(listFile);
        if (file.open(QIODevice::ReadOnly)) {
            ListFileRead read = parseListFile(file.readAll());
            if (read.content)
                data = std::move(read.content);
            else
                error = read.error;
        } else {
            error = file.errorString();
        }
        // The file is copied aside before the closing save can replace it: what we could not
        // read survives there. The copy may fail; loading goes on.
        const auto copyAside = [this] {
            copyListFile(listFile + u".broken-"_s
                         + QString::number(QDateTime::currentMSecsSinceEpoch()));
        };
        if (!error.isEmpty()) {
            log(texts::readFailed + error);
            copyAside();
        } else if (!data->problems.isEmpty()) {
            copyAside();
            for (const QString &problem : std::as_const(data->problems))
                log(texts::readFailed + problem);
        }
    }

    apps.clear();
    categories.clear();
    if (data) {
        apps = std::move(data->apps);
        categories = std::move(data->categories);
    }

    if (!data || data->catalogVersion.value_or(0) < 1) {
        if (data) {
            const QString backup = joinPath(
                dataDir, u"apps.backup-"_s
                             + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s)
                             + u".json"_s);
            if (copyListFile(backup))
                log(texts::backedUp + backup);
        }
        mergeCatalog();
    }

    if (!categoryById(kGeneralCategoryId))
        categories.append(std::make_shared<Category>(
            Category{kGeneralCategoryId, texts::generalName, u"folder"_s}));
    // A scan of the few categories per program: Qt's seeded string hash costs more than that.
    for (const auto &entry : std::as_const(apps)) {
        if (!categoryById(entry->category))
            entry->category = kGeneralCategoryId;
    }

    co_await save();
}

void AppState::startSave()
{
    if (listFile.isEmpty()) {
        log(texts::saveFailed + u"the list file is not set"_s);
        return;
    }
    m_saver->request(listFile, listFileText(categories, apps));
}

QCoro::Task<bool> AppState::save()
{
    if (listFile.isEmpty()) {
        log(texts::saveFailed + u"the list file is not set"_s);
        co_return false;
    }
    const quint64 number = m_saver->request(listFile, listFileText(categories, apps));
    // Each write completes every request up to its number; a coalesced request is completed
    // by the later write that carried its text or a newer one.
    for (;;) {
        const auto [upTo, error] = co_await qCoro(m_saver.get(), &ListFileSaver::finished);
        if (upTo >= number)
            co_return !error.has_value();
    }
}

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

    QHash<QString, QString> catalogCategoryOf;
    for (const CatalogProgram &program : catalogPrograms())
        catalogCategoryOf.insert(program.id.toLower(), program.category);
    QSet<QString> listedIds;
    for (const auto &entry : std::as_const(apps)) {
        const QString lowerId = entry->id.toLower();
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
        listedIds.insert(lowerId);
        ++added;
    }
    log(texts::catalogMerged.arg(added).arg(categories.size()));
}

} // namespace tolvane
