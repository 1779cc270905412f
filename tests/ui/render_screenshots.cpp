// Renders the window, each page and every dialog, in the light and the dark theme, to PNG files
// (scripts/screenshots). Runs offscreen on a simulated machine; the state is the demo machine's
// after start-up, with a few fields set by hand for the states that start-up alone never shows.
#include "await_task.h"
#include "render_search_queue.h"
#include "sim_machine.h"

#include "state/app_state.h"
#include "ui/app_drag.h"
#include "ui/category_tile.h"
#include "ui/confirm_delete_category.h"
#include "ui/edit_category_dialog.h"
#include "ui/home_shell.h"
#include "ui/manage_categories_dialog.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

QString g_folder;

void save(QWidget &window, const QString &name)
{
    QTest::qWait(60);
    const QString file = QDir(g_folder).filePath(name + u".png"_s);
    window.grab().save(file);
    QTextStream(stdout) << file << Qt::endl;
}

// A window on the given page; the caller renders it.
std::unique_ptr<TolvaneApp> window(AppState &state, int page)
{
    auto app = std::make_unique<TolvaneApp>(state, page);
    app->resize(1200, 800);
    app->show();
    QTest::qWait(30);
    return app;
}

void renderTheme(AppState &state, test::SimMachine &machine, const QString &theme)
{
    const char *pageNames[] = {"apps", "search", "queue", "log"};
    for (int page = 0; page < 4; ++page) {
        auto app = window(state, page);
        save(*app, u"page-%1-%2-"_s.arg(page).arg(QLatin1StringView(pageNames[page])) + theme);
    }
    Category *first = state.categories.first().get();
    Category *general = state.categoryById(kGeneralCategoryId);
    {
        auto app = window(state, 0);
        app->shell()->selectCategory(first->id);
        // A program of another category dragged over the second tile.
        const QString target = state.categories[1]->id;
        const auto other = std::find_if(state.apps.cbegin(), state.apps.cend(),
                                        [&target](const auto &e) { return e->category != target; });
        std::unique_ptr<QMimeData> data(appEntryMimeData(**other));
        CategoryTile *tile = app->shell()->tileFor(target);
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        save(*app, u"category-selected-drop-hover-"_s + theme);
    }
    {
        auto app = window(state, 3);
        manageCategoriesDialog(app->shell(), state);
        save(*app, u"dialog-manage-categories-"_s + theme);
        editCategoryDialog(app->shell(), state, nullptr);
        save(*app, u"dialog-new-category-over-manager-"_s + theme);
    }
    {
        auto app = window(state, 0);
        editCategoryDialog(app->shell(), state, first);
        save(*app, u"dialog-edit-category-"_s + theme);
    }
    {
        auto app = window(state, 0);
        confirmDeleteCategory(app->shell(), state, first);
        save(*app, u"dialog-delete-category-"_s + theme);
    }
    {
        state.categories.append(
            std::make_shared<Category>(Category{u"empty"_s, u"ריקה"_s, u"lock"_s}));
        auto app = window(state, 0);
        confirmDeleteCategory(app->shell(), state, state.categories.last().get());
        save(*app, u"dialog-delete-empty-category-"_s + theme);
        state.categories.removeLast();
    }
    Q_UNUSED(general);

    // States that start-up on the demo machine passes through or never reaches.
    const bool found = state.wingetFound;
    {
        state.wingetFound = false;
        auto app = window(state, 0);
        save(*app, u"state-winget-missing-"_s + theme);
        state.wingetFound = found;
    }
    {
        state.initializing = true;
        state.scanning = true;
        auto app = window(state, 2);
        save(*app, u"state-locating-scanning-"_s + theme);
        state.initializing = false;
        state.scanning = false;
    }
    {
        state.queueRunning = true;
        state.queueIndex = 1;
        state.queueTotal = 3;
        state.startupError = u"the data folder cannot be created: C:\\Users\\x\\AppData"_s;
        auto app = window(state, 3);
        save(*app, u"state-queue-running-startup-error-"_s + theme);
        state.queueRunning = false;
        state.startupError.reset();
    }
    renderSearchAndQueue(state, machine, theme, save);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: render_screenshots FOLDER" << Qt::endl;
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    prepareApplication(app);

    auto machine = test::SimMachine::fromFile(u"demo.json"_s);
    machine.setEnv("APPDATA", machine.folder() + u"/AppData/Roaming"_s);
    machine.setEnv("LOCALAPPDATA", machine.folder() + u"/AppData/Local"_s);
    AppState &state = tolvane::state();
    // Start-up without the installed-state scan: the list, the elevation and winget.
    state.setDataFolder(AppState::dataFolderFromEnvironment());
    QDir().mkpath(state.dataDir);
    test::awaitTask(state.load());
    state.log(u"רץ כמנהל – ללא חלונות UAC נוספים"_s);
    state.wingetFound = test::awaitTask(state.winget.locate());
    state.elevated = true;
    state.initializing = false;
    state.log(u"winget נמצא: "_s + state.winget.path().value_or(QString()));

    applyTheme(app, ThemeMode::Light);
    renderTheme(state, machine, u"light"_s);
    applyTheme(app, ThemeMode::Dark);
    renderTheme(state, machine, u"dark"_s);
    return 0;
}
