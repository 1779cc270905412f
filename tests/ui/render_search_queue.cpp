// The search and queue pages in each of their forms, for render_screenshots.
#include "render_search_queue.h"

#include "sim_machine.h"

#include "state/app_state.h"
#include "ui/search/search_page.h"
#include "ui/shell/home_shell.h"
#include "ui/tolvane_app.h"
#include "winget/exit_texts.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Builds the app window on the given page (1 for the search page, 2 for the queue page in this
// file) at a fixed 1200×800, so every picture has the same size. The 30 ms wait lets the shown
// window lay out and paint before the caller saves it.
std::unique_ptr<TolvaneApp> openWindow(AppState &state, int page)
{
    auto app = std::make_unique<TolvaneApp>(state, page);
    app->resize(1200, 800);
    app->show();
    QTest::qWait(30);
    return app;
}

// The window on the search page, the search values as on a fresh start.
struct SearchWindow
{
    // The search values are reset before the window is built, so the page reads the defaults and
    // not what an earlier window left behind.
    explicit SearchWindow(AppState &state)
    {
        searchValues() = SearchValues();
        app = openWindow(state, 1);
        // Null if the window's current page is not a SearchPage; every caller dereferences it.
        page = qobject_cast<SearchPage *>(app->shell()->currentPage());
    }
    std::unique_ptr<TolvaneApp> app;
    SearchPage *page;
};

// Polls isSearching for up to 20 seconds. A search that never ends only logs a warning, so the
// render goes on and the next picture is still saved.
void waitForSearch(SearchPage &page)
{
    if (!QTest::qWaitFor([&page] { return !page.isSearching(); }, 20000))
        qWarning("the search did not end");
}

// Waits for the search to end, so that the next save shows its finished results and not the
// running search.
void searchFor(SearchPage &page, const QString &query)
{
    page.queryBox()->setText(query);
    page.search();
    waitForSearch(page);
}

// A linear scan of state.apps by id that returns null when no entry matches. setQueue dereferences
// the result, so every id it is given must exist in the state.
std::shared_ptr<AppEntry> entryOf(AppState &state, const QString &id)
{
    for (const auto &entry : std::as_const(state.apps)) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// The look of one queue row. exitCode and progress are left empty for rows that have neither, such
// as waiting ones.
struct Shown
{
    QString id;
    InstallStatus status;
    QString statusText;
    std::optional<qint64> exitCode;
    std::optional<double> progress;
};

// Puts the listed programs into the queue as a run would leave them.
void setQueue(AppState &state, const QList<Shown> &shown, QueueMode mode, bool running, int index,
              bool stopRequested)
{
    // The queue holds the same AppEntry objects as state.apps. The status written below therefore
    // stays on those entries until clearQueue resets them.
    state.queue.entries.clear();
    for (const Shown &one : shown) {
        auto entry = entryOf(state, one.id);
        entry->status = one.status;
        entry->statusText = one.statusText;
        entry->exitCode = one.exitCode;
        entry->progress = one.progress;
        state.queue.entries.append(entry);
    }
    state.queue.mode = mode;
    state.queue.running = running;
    // total counts the listed rows and index marks the current one. In the running picture, index
    // 1 is the second row, Brave, drawn at 0.43 progress.
    state.queue.total = int(shown.size());
    state.queue.index = index;
    state.queue.stopRequested = stopRequested;
}

// Resets each queued entry's status, text, exit code and progress before dropping it. Those
// entries are shared with state.apps and would otherwise carry the rendered statuses into later
// pages.
void clearQueue(AppState &state)
{
    for (const auto &entry : std::as_const(state.queue.entries)) {
        entry->status = InstallStatus::none;
        entry->statusText.clear();
        entry->exitCode.reset();
        entry->progress.reset();
    }
    state.queue.entries.clear();
    state.queue.mode = QueueMode::install;
    state.queue.running = false;
    state.queue.total = 0;
    state.queue.index = 0;
    state.queue.stopRequested = false;
}

} // namespace

void renderSearchAndQueue(AppState &state, test::SimMachine &machine, const QString &theme,
                          const std::function<void(QWidget &, const QString &)> &save)
{
    {
        // Each block's window is destroyed at its closing brace, before the next one opens.
        SearchWindow window(state);
        save(*window.app, u"search-empty-"_s + theme);
        searchFor(*window.page, u"zzz"_s);
        save(*window.app, u"search-no-results-"_s + theme);
        searchFor(*window.page, u"a"_s);
        save(*window.app, u"search-results-"_s + theme);
        searchFor(*window.page, u"brave"_s);
        save(*window.app, u"search-already-in-list-"_s + theme);
    }
    {
        // Slow sources, so that the pictures catch the searches running.
        const QJsonObject fast = machine.state();
        // The slow state is a copy of the machine state with winget's openMs raised to 3000. The
        // original is kept so it can be put back afterwards.
        QJsonObject slow = fast;
        QJsonObject winget = slow.value(u"winget").toObject();
        winget.insert(u"openMs"_s, 3000);
        slow.insert(u"winget"_s, winget);
        machine.setState(slow);
        SearchWindow window(state);
        window.page->queryBox()->setText(u"opera"_s);
        window.page->search();
        // Saved straight after search(), with no wait, so the picture catches the page still
        // searching.
        save(*window.app, u"search-searching-"_s + theme);
        waitForSearch(*window.page);
        window.page->queryBox()->setText(u"player"_s);
        window.page->search();
        // This second search starts while the "opera" results are still on the page.
        save(*window.app, u"search-searching-over-results-"_s + theme);
        waitForSearch(*window.page);
        // Puts the fast sources back, so later renders are not slowed.
        machine.setState(fast);
    }

    {
        // A running install: the first row is done with exit code 0, the second is installing, and
        // the rest are waiting.
        setQueue(
            state,
            {{u"Opera.Opera"_s, InstallStatus::done, describeExitCode(0), 0, 1.0},
             {u"Brave.Brave"_s, InstallStatus::installing,
              u"  ██████████████░░░░░░░░░░░░░░░░  52.0 MB / 120 MB"_s, std::nullopt, 0.43},
             {u"Audacity.Audacity"_s, InstallStatus::waiting, u"ממתינה"_s, std::nullopt,
              std::nullopt},
             {u"GIMP.GIMP.3"_s, InstallStatus::waiting, u"ממתינה"_s, std::nullopt, std::nullopt},
             {u"Rufus.Rufus"_s, InstallStatus::waiting, u"ממתינה"_s, std::nullopt, std::nullopt}},
            QueueMode::install, true, 1, false);
        auto app = openWindow(state, 2);
        save(*app, u"queue-running-"_s + theme);
    }
    {
        // An uninstall still running, with stopRequested set while the second row is being
        // removed.
        setQueue(state,
                 {{u"Zoom.Zoom"_s, InstallStatus::done, u"ההסרה הצליחה"_s, 0, 1.0},
                  {u"Discord.Discord"_s, InstallStatus::installing,
                   u"מריץ את מסיר ההתקנה השקט..."_s, std::nullopt, std::nullopt},
                  {u"Spotify.Spotify"_s, InstallStatus::waiting, u"ממתינה"_s, std::nullopt,
                   std::nullopt}},
                 QueueMode::uninstall, true, 1, true);
        auto app = openWindow(state, 2);
        save(*app, u"queue-removing-stop-requested-"_s + theme);
    }
    {
        // The Telegram row reports this exit code as failed, while the Thunderbird row shows it
        // inside a "done" status text.
        const qint64 failed = 0x8A150006;
        // A finished run, running false, where the stop left the last two rows skipped.
        setQueue(state,
                 {{u"Opera.Opera"_s, InstallStatus::done, describeExitCode(0), 0, 1.0},
                  {u"Telegram.TelegramDesktop"_s, InstallStatus::failed, describeExitCode(failed),
                   failed, 1.0},
                  {u"Mozilla.Thunderbird"_s, InstallStatus::done,
                   u"מותקנת (אומת ב-winget list) – "_s + describeExitCode(failed), failed, 1.0},
                  {u"GIMP.GIMP.3"_s, InstallStatus::skipped, u"דולגה (נעצר)"_s, std::nullopt,
                   std::nullopt},
                  {u"Rufus.Rufus"_s, InstallStatus::skipped, u"דולגה (נעצר)"_s, std::nullopt,
                   std::nullopt}},
                 QueueMode::install, false, 3, true);
        auto app = openWindow(state, 2);
        save(*app, u"queue-finished-failures-skips-"_s + theme);
    }
    // Leaves the queue empty, as the header promises.
    clearQueue(state);
    // Also resets the search values this render changed.
    searchValues() = SearchValues();
}

} // namespace tolvane
