// Renders the window, each page and every dialog, in the light and the dark theme, to PNG files
// (scripts/screenshots). Runs offscreen on a simulated machine; the state is the demo machine's
// after start-up, with a few fields set by hand for the states that start-up alone never shows.
#include "await_task.h"
#include "render_search_queue.h"
#include "sim_machine.h"

#include "state/app_state.h"
#include "ui/app_drag.h"
#include "ui/categories/confirm_delete_category.h"
#include "ui/categories/edit_category_dialog.h"
#include "ui/categories/manage_categories_dialog.h"
#include "ui/programs/add_manual_dialog.h"
#include "ui/programs/app_row.h"
#include "ui/programs/apps_page.h"
#include "ui/programs/confirm_remove_from_list.h"
#include "ui/programs/edit_tweaks_dialog.h"
#include "ui/programs/install_confirmations.h"
#include "ui/shell/category_tile.h"
#include "ui/shell/home_shell.h"
#include "ui/system_check_dialog.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// The output folder; main sets it once, before any save.
QString g_folder;

void save(QWidget &window, const QString &name)
{
    // qWait processes pending events, such as layout and paint, before the grab.
    QTest::qWait(60);
    const QString file = QDir(g_folder).filePath(name + u".png"_s);
    window.grab().save(file);
    // Prints each written file's path on stdout, one per line.
    QTextStream(stdout) << file << Qt::endl;
}

// A window on the given page; the caller renders it.
std::unique_ptr<TolvaneApp> window(AppState &state, int page)
{
    // The page index follows renderTheme's pageNames: 0 apps, 1 search, 2 queue, 3 log.
    auto app = std::make_unique<TolvaneApp>(state, page);
    app->resize(1200, 800);
    app->show();
    QTest::qWait(30);
    return app;
}

std::shared_ptr<AppEntry> entryById(const AppState &state, const QString &id)
{
    // Falls back to the first program when the id is not in the list, so the list must not be
    // empty.
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry;
    }
    return state.apps.first();
}

// The programs page in its forms, a row in every state, the install bar in both forms, the
// row's menu and every dialog of the page.
void renderProgramsPage(AppState &state, const QString &theme)
{
    {
        auto app = window(state, 0);
        app->shell()->selectInstalled();
        save(*app, u"programs-installed-view-"_s + theme);
        // Scrolling to the maximum brings the end of the installed list into view for the second
        // shot.
        auto *scroll = app->shell()->currentPage()->findChild<QScrollArea *>(u"installedScroll"_s);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        save(*app, u"programs-installed-others-"_s + theme);
    }
    {
        auto app = window(state, 0);
        auto *page = static_cast<AppsPage *>(app->shell()->currentPage());
        // A filter that matches no program, to show the page's empty result.
        page->filterBox()->setText(u"no such program"_s);
        save(*app, u"programs-filter-nothing-"_s + theme);
    }
    {
        // One row per state, at the top of the list, with three ticked.
        const QList<std::shared_ptr<AppEntry>> saved = state.apps;
        // The rows are copies changed in place, so the shared entries in state.apps keep their
        // real fields.
        QList<std::shared_ptr<AppEntry>> rows;
        const auto add = [&](const QString &id, auto change) {
            auto copy = std::make_shared<AppEntry>(*entryById(state, id));
            change(*copy);
            rows.append(copy);
        };
        // The first three rows are selected, which gives the "three ticked" of the comment above.
        add(u"Google.Chrome"_s, [](AppEntry &e) { e.selected = true; });
        add(u"Opera.Opera"_s, [](AppEntry &e) {
            e.selected = true;
            e.status = InstallStatus::waiting;
        });
        add(u"Brave.Brave"_s, [](AppEntry &e) {
            e.selected = true;
            e.status = InstallStatus::installing;
            e.progress = 0.42;
        });
        add(u"Mozilla.Firefox"_s, [](AppEntry &e) { e.status = InstallStatus::done; });
        add(u"Zoom.Zoom"_s, [](AppEntry &e) {
            e.status = InstallStatus::failed;
            e.exitCode = 1603;
        });
        add(u"Discord.Discord"_s, [](AppEntry &e) { e.status = InstallStatus::skipped; });
        add(u"AnyDesk.AnyDesk"_s, [](AppEntry &e) { e.installed.reset(); });
        add(u"Microsoft.Edge"_s, [](AppEntry &e) {
            e.name = u"וואטסאפ לעסקים"_s;
            e.installedVersion = u"Unknown"_s;
        });
        // The eight rows are prepended to the full list, so their originals also appear further
        // down.
        state.apps = rows + saved;
        auto app = window(state, 0);
        save(*app, u"programs-row-states-"_s + theme);
        {
            auto *page = static_cast<AppsPage *>(app->shell()->currentPage());
            AppRow *row = page->rowFor(rows.first().get());
            std::unique_ptr<QMenu> menu(row->createMenu());
            // The menu is a separate top-level popup, which the window's grab does not include, so
            // it is grabbed on its own.
            menu->popup(row->mapToGlobal(QPoint(200, 30)));
            QTest::qWait(60);
            menu->grab().save(QDir(g_folder).filePath(u"programs-row-menu-"_s + theme + u".png"_s));
            menu->close();
        }
        // Opened before the saved list is restored, while state.apps still begins with the
        // row-state copies.
        confirmInstall(app->shell(), state);
        save(*app, u"dialog-confirm-install-"_s + theme);
        state.apps = saved;
    }
    {
        auto app = window(state, 0);
        confirmUninstall(app->shell(), state, {entryById(state, u"Google.Chrome"_s)});
        save(*app, u"dialog-confirm-uninstall-one-"_s + theme);
    }
    {
        auto app = window(state, 0);
        confirmUninstall(
            app->shell(), state,
            {entryById(state, u"Google.Chrome"_s), entryById(state, u"Mozilla.Firefox"_s)});
        save(*app, u"dialog-confirm-uninstall-two-"_s + theme);
    }
    {
        auto app = window(state, 0);
        confirmRemoveFromList(app->shell(), state, entryById(state, u"Opera.Opera"_s));
        save(*app, u"dialog-remove-from-list-"_s + theme);
    }
    {
        auto app = window(state, 0);
        editTweaks(app->shell(), state, entryById(state, u"AnyDesk.AnyDesk"_s));
        save(*app, u"dialog-silent-settings-builtin-"_s + theme);
    }
    {
        auto app = window(state, 0);
        addManual(app->shell(), state, std::nullopt);
        save(*app, u"dialog-add-by-id-"_s + theme);
    }
    {
        // The queue fields are set before the window is built, so it starts in the running form.
        state.queue.running = true;
        state.queue.index = 1;
        state.queue.total = 3;
        auto app = window(state, 0);
        save(*app, u"programs-queue-running-"_s + theme);
        state.queue.stopRequested = true;
        // Emitting changed updates the existing window in place, so the stop-requested shot shows
        // the same window.
        Q_EMIT state.changed();
        save(*app, u"programs-queue-stop-requested-"_s + theme);
        // Both flags are cleared so that later renders in this theme and the next one do not show
        // a running queue.
        state.queue.running = false;
        state.queue.stopRequested = false;
    }
}

void renderTheme(AppState &state, test::SimMachine &machine, const QString &theme)
{
    renderProgramsPage(state, theme);
    // Each name matches its index, e.g. page 2 gives "page-2-queue-light".
    const char *pageNames[] = {"apps", "search", "queue", "log"};
    for (int page = 0; page < 4; ++page) {
        auto app = window(state, page);
        save(*app, u"page-%1-%2-"_s.arg(page).arg(QLatin1StringView(pageNames[page])) + theme);
    }
    // The drop-hover block also uses categories[1], so at least two categories are needed.
    Category *first = state.categories.first().get();
    Category *general = state.categoryById(kGeneralCategoryId);
    {
        auto app = window(state, 0);
        app->shell()->selectCategory(first->id);
        // A program of another category dragged over the second tile.
        const QString target = state.categories[1]->id;
        // The matching program is dereferenced without a check, so one must exist outside the
        // target category.
        const auto other = std::find_if(state.apps.cbegin(), state.apps.cend(),
                                        [&target](const auto &e) { return e->category != target; });
        std::unique_ptr<QMimeData> data(appEntryMimeData(**other));
        CategoryTile *tile = app->shell()->tileFor(target);
        // The enter event goes straight to the tile without a real drag, and the tile is saved in
        // its hover state.
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        save(*app, u"category-selected-drop-hover-"_s + theme);
    }
    {
        auto app = window(state, 3);
        manageCategoriesDialog(app->shell(), state);
        save(*app, u"dialog-manage-categories-"_s + theme);
        // nullptr is the case the file name records as a new category; it is rendered over the
        // open manager dialog.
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
        // A temporary category with no programs, removed again so that later renders do not list
        // it.
        state.categories.append(
            std::make_shared<Category>(Category{u"empty"_s, u"ריקה"_s, u"lock"_s}));
        auto app = window(state, 0);
        confirmDeleteCategory(app->shell(), state, state.categories.last().get());
        save(*app, u"dialog-delete-empty-category-"_s + theme);
        state.categories.removeLast();
    }
    // general is never read; Q_UNUSED silences the unused-variable warning.
    Q_UNUSED(general);
    // The system check on the demo machine, and with a source that fails (its repair button).
    for (const bool failingSource : {false, true}) {
        // The machine file is saved before the change and restored after it, so the failing source
        // does not leak into the next pass or theme.
        const QJsonObject before = machine.state();
        if (failingSource) {
            QJsonObject changed = before;
            QJsonObject winget = changed.value(u"winget").toObject();
            winget.insert(u"sourceError"_s, u"0x8A15000F"_s);
            changed.insert(u"winget"_s, winget);
            machine.setState(changed);
        }
        auto app = window(state, 0);
        SystemCheckDialog *dialog = systemCheckDialog(app->shell(), state);
        // Waits up to 60 s for the check to finish. A timeout is not checked, so the shot is saved
        // either way.
        QSignalSpy checked(dialog, &SystemCheckDialog::checked);
        checked.wait(60'000);
        save(*app,
             (failingSource ? u"dialog-system-check-failing-source-"_s : u"dialog-system-check-"_s)
                 + theme);
        // Closes the dialog with result 0.
        dialog->done(false);
        machine.setState(before);
    }

    // States that start-up on the demo machine passes through or never reaches.
    const bool found = state.wingetFound;
    {
        // wingetFound is saved above and put back right after the shot, like every field this
        // block changes.
        state.wingetFound = false;
        auto app = window(state, 0);
        save(*app, u"state-winget-missing-"_s + theme);
        state.wingetFound = found;
    }
    {
        // Both flags are set together to show the locating and scanning state on page 2.
        state.initializing = true;
        state.installed.scanning = true;
        auto app = window(state, 2);
        save(*app, u"state-locating-scanning-"_s + theme);
        state.initializing = false;
        state.installed.scanning = false;
    }
    {
        state.queue.running = true;
        state.queue.index = 1;
        state.queue.total = 3;
        state.startupError = u"the data folder cannot be created: C:\\Users\\x\\AppData"_s;
        auto app = window(state, 3);
        save(*app, u"state-queue-running-startup-error-"_s + theme);
        state.queue.running = false;
        state.startupError.reset();
    }
    // The search and queue shots are rendered elsewhere, through the same save callback and output
    // folder.
    renderSearchAndQueue(state, machine, theme, save);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The QApplication exists before the argument check, so a missing folder still returns 2 after
    // constructing it.
    if (argc < 2) {
        QTextStream(stderr) << "usage: render_screenshots FOLDER" << Qt::endl;
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    prepareApplication(app);

    auto machine = test::SimMachine::fromFile(u"demo.json"_s);
    // APPDATA is set before the data folder is derived from the environment on the next lines.
    machine.setEnv("APPDATA", machine.folder() + u"/AppData/Roaming"_s);
    AppState &state = tolvane::state();
    // Start-up as the window runs it: the list, the elevation, winget and the installed scan.
    state.setDataFolder(AppState::dataFolderFromEnvironment());
    QDir().mkpath(state.dataDir);
    // awaitTask runs the event loop until the task ends and rethrows its error, which ends main
    // with that exception.
    test::awaitTask(state.load());
    state.log(u"רץ כמנהל – ללא חלונות UAC נוספים"_s);
    state.wingetFound = test::awaitTask(state.winget.locate());
    // Elevation is set by hand, without checking the process's rights.
    state.elevated = true;
    state.initializing = false;
    state.log(u"winget נמצא: "_s + state.winget.path().value_or(QString()));
    test::awaitTask(state.installed.refresh());
    // Waits for the scan's background work, so every shot shows the finished scan.
    test::awaitTask(state.installed.backgroundWorkDone());

    // Both theme passes share one AppState, which is why each block puts back the fields it
    // changes.
    applyTheme(app, ThemeMode::Light);
    renderTheme(state, machine, u"light"_s);
    applyTheme(app, ThemeMode::Dark);
    renderTheme(state, machine, u"dark"_s);
    return 0;
}
