#pragma once

#include "launcher/launch_cache.h"
#include "platform/timings.h"
#include "state/app_entry.h"
#include "state/category.h"
#include "state/installed_refresh.h"
#include "state/kit.h"
#include "state/kit_import.h"
#include "state/program_queue.h"
#include "state/run_record.h"
#include "state/settings_confirmation.h"
#include "winget/winget.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane {

class ListFileSaver;

// Search results: source name → the packages found there, in table order.
using SearchResults = QHash<QString, QList<WingetPackage>>;

// The one application state: the list, the installed-state refresh, the queue, the in-memory
// log, the flags and the data files. Everything is touched on the UI thread only.
//
// Observing: every operation changes the fields first and then emits changed() (several changes
// may share one emission); screens redraw from the fields and keep no copies. log() emits
// logged() instead, not changed().
//
// Ownership: entries and categories are held by shared_ptr so that their addresses stay stable
// while the list is edited. The queue holds the same AppEntry objects as `apps` (compared by
// identity); an entry removed from the list while queued lives on in the queue until the next
// run. Screens may keep the pointers they are given for as long as they hold them.
class AppState : public QObject
{
    Q_OBJECT

public:
    explicit AppState(Timings timings = {}, QObject *parent = nullptr);
    ~AppState() override;

    // ---- Fields, in declaration order. Public: the screens read them directly; only
    // AppState's operations (and the queue and refresh it holds) write them.
    Winget winget;                               // never replaced
    QList<std::shared_ptr<AppEntry>> apps;       // list order
    QList<std::shared_ptr<Category>> categories; // display order
    // The launch answers by lower-case id and the inventory scan they share (inventoryTask):
    // filled by app_state_launch.cpp, emptied by each good installed-package scan.
    LaunchCache launchCache;
    QStringList logLines; // this run's log, oldest first, at most 3000 after each log()
    bool wingetFound = false;
    bool elevated = false;
    bool initializing = true; // until start-up has located winget (or given up, see init)
    QString dataDir;          // empty until start-up sets it (once)
    QString listFile;
    QString logFile;
    // The last start-up step that failed, as the text logged after "שגיאה בהפעלה: "; none while
    // start-up went well. For the window's error bar.
    std::optional<QString> startupError;
    // Why the user's list file could not be read in this run (it could not be opened or read, or
    // it is no list file); none when it was read or there was none yet. The list is then the
    // catalog's, not the user's.
    std::optional<QString> listReadError;
    // Why the list file is not written in this run (it could be neither read nor copied aside,
    // a later version wrote it, another process holds the list); none while saves go ahead.
    // Every save is then refused, logged and counted in failedSaves.
    std::optional<QString> savesRefused;
    // Saves that failed or were refused in this run (tolvanectl's exit code says so).
    int failedSaves = 0;
    // The last save's failure, for the window's error bar; none after a save that went well.
    std::optional<QString> saveError;
    // The other files (run records, hand-over reports, kits) that could not be written in this
    // run, and the last such failure: tolvanectl's exit code says so.
    int failedWrites = 0;
    std::optional<QString> writeError;
    // Why the log file cannot be written now (its path and the system's text), for the window's
    // error bar; none while lines reach it. Its lines wait in memory meanwhile (see log).
    std::optional<QString> logFileError;
    // The size at which the log file rolls over (see log), and the most that waits in memory
    // while it cannot be written.
    qint64 logFileLimit = qint64(16) << 20;
    // Another process holds the list (see init): which one, as QLockFile tells it.
    std::optional<QString> listHolder;
    // Set before init: when another process holds the list, init stops right there (tolvanectl)
    // instead of going on without saving (the window).
    bool stopWhenListHeld = false;
    // Which programs' own settings this user confirmed (settings_confirmation.h); its key folder
    // is set with the data folder unless it was set before.
    SettingsConfirmation confirmations;
    InstalledRefresh installed; // the installed state of the list (installed_refresh.h)
    ProgramQueue queue;         // installing and removing batches (program_queue.h)

    // ---- Start-up.
    // Creates the data folder, sets the three paths and loads the list, then the later steps.
    // Never throws: a failing step is logged and recorded in startupError, and the steps that
    // do not depend on it still run.
    QCoro::Task<> init();
    // Sets dataDir, listFile and logFile from the data folder. Setting them twice is a
    // programming error (std::logic_error).
    void setDataFolder(const QString &folder);
    // The data folder for this environment: APPDATA (else the working directory) with
    // Brimcote/Tolvane.
    static QString dataFolderFromEnvironment();

    // ---- List file.
    // Reads the list file once, repairs it, merges the catalog when the file predates it, and
    // waits for the closing save. Never throws; what it could not use is logged.
    QCoro::Task<> load();
    // Writes categories and apps as they are now. The text is built at once; the disk work
    // happens on a worker thread, serialised with other saves (a save requested while one is
    // writing is coalesced into the next write, which holds the latest list). Completes when
    // the file holds this list or a later one (true), or when that write failed (false; the
    // failure is logged, the previous file is left intact, the next save tries again). Never
    // throws.
    QCoro::Task<bool> save();
    // save() for callers that go on without waiting.
    void startSave();
    // The process is about to end with no event loop left to finish anything (the window was
    // closed): every run still going is killed with what it started, unfinished export files
    // are removed, and before this returns the list is on the disk — a save still waiting, and
    // the progress of a queue cut short — and the list's lock is released (releaseListLock).
    // True when a queue was running.
    bool endSession();
    // This process writes the list no more: its lock file goes. For the end of the process, as
    // the AppState may outlive the event loop there; nothing is saved afterwards.
    void releaseListLock();

    // Folds the built-in catalog into the list (adds missing categories and programs, sorts
    // catalog programs out of "general") and logs the counts. Neither announces nor saves.
    void mergeCatalog();

    // ---- Activity log.
    // One timestamped line to logLines and to the log file (appended, synchronously). The
    // message is made printable first (printableLine: control characters escaped, a very long
    // message cut with a mark), so that no name or output forges a line or drives a terminal.
    // Emits logged(), not changed().
    //
    // The file stays open between lines; once it reaches logFileLimit bytes it becomes
    // rolledLogFile(1), that one rolledLogFile(2), and a new one begins. While the file cannot
    // be written (a full disk) its lines wait in memory, in order, and each later line writes
    // them first: none is lost or written twice. The first failure sets logFileError, emits
    // logFileFailed() and announces; the first success after it clears logFileError and
    // announces. More than logFileLimit bytes waiting drops the oldest, which the file then
    // says.
    void log(const QString &message);
    // The log files kept by roll-over: 1 the newer, 2 the older.
    QString rolledLogFile(int generation) const;
    // "[yyyy-MM-dd HH:mm:ss] message" for the given local time.
    static QString formatLogLine(const QDateTime &localTime, const QString &message);

    // ---- List editing. Each changes the records, logs where it says so, emits changed() and
    // saves; the Task-returning ones wait for their save.
    QCoro::Task<> addApp(QString id, QString name, QString source, QString category,
                         std::optional<QString> installedVersion = std::nullopt,
                         bool selected = true);
    QCoro::Task<> removeApp(AppEntry *entry);
    void toggle(AppEntry *entry, bool selected);
    void selectAll(bool selected, const QList<std::shared_ptr<AppEntry>> &entries,
                   bool onlyNotInstalled = false);
    void setAppCategory(AppEntry *entry, const QString &categoryId);
    // Also confirms the settings as saved (see SettingsConfirmation), logging a failure.
    void updateTweaks(AppEntry *entry, const QString &installArgs, const QString &override,
                      const QString &uninstallCommand);
    void addCategory(const QString &name, const QString &icon);
    void updateCategory(Category *category, const QString &icon, const QString &name);
    void deleteCategory(Category *category);
    void moveCategory(int from, int to);

    // ---- Reading.
    // True unless the entry has own settings that this user did not confirm in Tolvane.
    bool settingsConfirmed(const AppEntry &entry) const { return confirmations.confirmed(entry); }
    bool contains(const QString &id, const QString &source) const;
    Category *categoryById(const QString &id) const; // nullptr when none
    int countIn(const QString &categoryId) const;
    int selectedCount() const;
    QList<std::shared_ptr<AppEntry>> selectedInstalled() const;
    int installedCount() const;
    QList<InstalledPkg> installedNotInList() const;

    // ---- Kits (app_state_kit.cpp).
    // The programs of the selection, in list order, and their categories, in list order (all of
    // them for the whole list).
    Kit kitOf(const KitSelection &selection) const;
    // Writes the selection's kit to `file` in the format and logs it; the error when the file
    // could not be written (nothing is logged then). Never throws.
    std::optional<QString> exportKit(const QString &file, const KitSelection &selection,
                                     KitFormat format);
    // Reads a kit file and merges it into the list (importKit); a refused file is logged and
    // changes nothing.
    QCoro::Task<KitImportReport> importKitFile(QString file, std::optional<QString> intoCategory,
                                               bool tick);
    // Adds the kit's programs that the list does not have yet (same source, id in any case),
    // ticked when `tick`, into `intoCategory` when given, else into their own category (created
    // from the kit when the list has none of that id; "general" when the kit has none either).
    // A program without a name (a winget export's) takes the installed scan's or the catalog's
    // name, else its id. Logs every addition and skip and the counts, then waits for the save.
    // An `intoCategory` that the list does not have refuses the import.
    QCoro::Task<KitImportReport> importKit(Kit kit, std::optional<QString> intoCategory, bool tick,
                                           QString origin);
    // The entries without those that the last scan found installed, each left out logged.
    QList<std::shared_ptr<AppEntry>> leaveOutInstalled(QList<std::shared_ptr<AppEntry>> entries);

    // ---- Hand-over report (app_state_report.cpp).
    // Where the record of the last queue run is kept.
    QString runRecordFile() const;
    // The record of the last queue run, from runRecordFile; none (with `error`) when there is
    // none or it cannot be read.
    std::optional<RunRecord> loadLastRun(QString *error) const;
    // Writes the report of `record` as HTML and, when pdfRenderer is set and `pdfFile` is not
    // empty, as PDF; logs where each went. The files that could not be written are logged and
    // left out of the result, the paths written.
    QStringList writeHandoverReport(const RunRecord &record, const QString &htmlFile,
                                    const QString &pdfFile);
    // The report's path beside the log file, with this extension ("html", "pdf").
    QString handoverReportPath(const RunRecord &record, const QString &extension) const;
    // Renders a report's HTML (its qtRichText layout) into a PDF file's bytes; empty when it
    // failed. Set by programs that link Qt Gui (the window, tolvanectl report); without it
    // reports are written as HTML only.
    std::function<QByteArray(const QString &html)> pdfRenderer;

    // ---- Opening programs (app_state_launch.cpp).
    // The entry's launch answer: cached, or resolved against the shared inventory scan (started
    // when there is none) and cached. Throws the scan's error when PowerShell could not be
    // started; nothing is cached then. Neither logs nor announces.
    QCoro::Task<LaunchInfo> resolveLaunchFor(std::shared_ptr<AppEntry> entry);
    // The cached answer; none while the entry has not been resolved since the last scan.
    std::optional<LaunchInfo> launchInfoOf(const AppEntry &entry) const;
    // Show the entry's location in Explorer, or start the entry through Explorer with the
    // user's ordinary rights; each logs what it opens. Without a location (a target) nothing
    // happens. Never throw: a failure ends the operation silently.
    QCoro::Task<> openFileLocation(std::shared_ptr<AppEntry> entry);
    QCoro::Task<> openProgram(std::shared_ptr<AppEntry> entry);

    // ---- Search (app_state_search.cpp).
    // Searches every source at once and logs the total. A source that cannot be searched maps
    // to an empty list, logs its error and is added to `failedSources` when given (which must
    // outlive the search). Never throws.
    QCoro::Task<SearchResults> search(QString query, QStringList sources,
                                      QStringList *failedSources = nullptr);

Q_SIGNALS:
    // The state changed; observers redraw from the fields.
    void changed();
    // Only `entry`'s statusText or progress changed: a running program's output line or
    // progress report, up to a thousand a second. A screen that shows neither need not redraw.
    // The entry is identified, not lent: compare the pointer, keep it for no later turn.
    void progressed(const tolvane::AppEntry *entry);
    // log() wrote this line (with its timestamp).
    void logged(const QString &line);
    // The log file has just become unwritable (logFileError says why); not again until a line
    // has reached it.
    void logFileFailed(const QString &error);

private:
    friend class InstalledRefresh;
    friend class ProgramQueue;

    void announce() { Q_EMIT changed(); }
    void announceProgress(const AppEntry *entry) { Q_EMIT progressed(entry); }
    // Takes the list's lock for the life of the process; false (listHolder and savesRefused
    // set) when another process holds it.
    bool takeListLock();
    // Logs "שגיאה בהפעלה: " + error, keeps it in startupError and announces.
    void reportStartupFailure(const QString &error);
    // Writes `bytes` to `target` (replacing a file of that name) and reads them back; false
    // unless the copy holds them.
    bool writeCheckedCopy(const QString &target, const QByteArray &bytes) const;
    // From now on every save is refused for `reason` (the first reason stays); shown as a
    // start-up failure.
    void refuseSaves(const QString &reason);
    // True, after logging and counting the failure, when this save must not be written.
    bool saveRefused();
    // Logs a save that failed or was refused, counts it and shows it in saveError.
    void noteSaveFailure(const QString &error);
    // Writes a file other than the list through the checked path (writeWholeFile); on failure
    // counts it in failedWrites and returns what failed (the system's text, and that the
    // earlier file is kept when there was one), which the caller logs.
    std::optional<QString> writeDataFile(const QString &file, const QByteArray &bytes);
    // Counts a file that could not be written and keeps its error in writeError; returns it.
    QString noteWriteFailure(const QString &file, const QString &error);
    // Completes addApp step 3: one installed-package scan for the new entry only.
    QCoro::Task<> refreshAddedEntry(std::shared_ptr<AppEntry> entry);
    // Keeps the record of a queue run in runRecordFile as it stands: `inProgress` while the run
    // goes on (after each program), else, after the run, with its report written beside the
    // log. `versionsBefore` are the entries' versions when the run started.
    void recordRun(const QList<std::shared_ptr<AppEntry>> &entries, bool removing,
                   const QList<std::optional<QString>> &versionsBefore, const QDateTime &started,
                   bool inProgress);
    // At start-up, with the list's lock held (so no queue of another process runs): logs that
    // the last run was cut short when its record is still in progress. The record stays as it
    // is, for its report.
    void noteInterruptedRun();
    QCoro::Task<> searchSource(QString query, QString source, SearchResults *results,
                               QStringList *failedSources);

    // "[yyyy-MM-dd HH:mm:ss] " for the current second.
    const QString &logStamp();
    // Writes the lines waiting in m_unwrittenLog, as far as the file takes them.
    void writeWaitingLog();
    // m_logFile failed: closes it, drops the oldest waiting lines beyond the limit, and says so
    // once per outage.
    void noteLogFileFailure();
    void rollLogOver();

    std::unique_ptr<ListFileSaver> m_saver;
    std::unique_ptr<QFile> m_logFile;      // open while lines are written to logFile
    QJsonObject m_unknownFileMembers;      // the list file's members this version does not know
    std::unique_ptr<QLockFile> m_listLock; // held from start-up to the end of the process
    qint64 m_logFileSize = 0;              // m_logFile's size, counted since it was opened
    QByteArray m_unwrittenLog;             // lines logged but not yet in the file, in order
    int m_droppedLogLines = 0;             // lines dropped from m_unwrittenLog, not yet said
    qint64 m_logStampSecond = -1;          // seconds since the epoch that m_logStamp shows
    QString m_logStamp;
};

// The one AppState of the process, created at first use with the default timings.
AppState &state();

} // namespace tolvane
