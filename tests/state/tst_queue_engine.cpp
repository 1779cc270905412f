#include "child_processes.h"
#include "install_fixture.h"

#include "platform/duration_text.h"
#include "state/app_state.h"
#include "state/install_verdict.h"
#include "winget/exit_texts.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using namespace tolvane::test;

namespace {

// winget's own codes as the process layer reports them (signed 32 bits, as on Windows).
constexpr qint64 kUpdateNotApplicable = qint32(0x8A15002Bu);
constexpr qint64 kInstallerFailed = qint32(0x8A150006u);

std::shared_ptr<AppEntry> entryWithId(const AppState &state, const QString &id)
{
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// A name long enough that winget's "Found {name} [{id}] …" line is cut in the status text.
const QString kLongName = u"Success App with a very long display name that goes on and on, "
                          "well past the status line's width"_s;

} // namespace

class TestQueueEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(noChildProcessesLeft()); }

    // One install batch with every outcome, checked in the entries, the log, the list file and
    // the command lines winget received.
    void installBatchWithEveryOutcome()
    {
        SimMachine machine(machineWith({
            {.id = u"Success.App"_s, .name = kLongName},
            {.id = u"Already.App"_s,
             .name = u"Already App"_s,
             .installedVersion = u"2.0"_s,
             .available = u"2.0"_s},
            {.id = u"Generic.App"_s,
             .name = u"Generic App"_s,
             .install = {{u"installerExitCode"_s, 1603}, {u"installs"_s, true}}},
            {.id = u"Broken.App"_s,
             .name = u"Broken App"_s,
             .install = {{u"installerExitCode"_s, 1603}}},
            {.id = u"Hang.App"_s, .name = u"Hang App"_s, .install = {{u"hang"_s, true}}},
        }));
        const QString dataDir = useAppData(machine);
        const QStringList ids = {u"Success.App"_s, u"Already.App"_s, u"Generic.App"_s,
                                 u"Broken.App"_s, u"Hang.App"_s};
        writeListFile(dataDir, {{ids[0], kLongName},
                                {ids[1], u"Already App"_s},
                                {ids[2], u"Generic App"_s},
                                {ids[3], u"Broken App"_s},
                                {ids[4], u"Hang App"_s}});
        auto state = startedState();
        QVERIFY(state->wingetFound);
        machine.clearCalls();

        QStringList successTexts; // every status text the first entry showed
        const auto first = entryWithId(*state, ids[0]);
        const auto noteText = [&] {
            if (successTexts.isEmpty() || successTexts.last() != first->statusText)
                successTexts.append(first->statusText);
        };
        connect(state.get(), &AppState::changed, this, noteText);
        connect(state.get(), &AppState::progressed, this, noteText);
        const qsizetype logStart = state->logLines.size();
        awaitTask(state->queue.installSelected());
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(state->queue.mode, QueueMode::install);
        QCOMPARE(state->queue.total, 5);
        QCOMPARE(state->queue.index, 5);
        QVERIFY(!state->queue.running);

        struct Expected
        {
            InstallStatus status;
            qint64 code;
            QString text;
            bool verified; // winget list --id ran for it
        };
        const QList<Expected> expected = {
            {InstallStatus::done, 0, u"הותקנה בהצלחה"_s, false},
            {InstallStatus::done, kUpdateNotApplicable,
             u"כבר מותקנת, אין עדכון זמין (0x8A15002B)"_s, false},
            {InstallStatus::done, kInstallerFailed,
             u"מותקנת (אומת ב-winget list) – "_s + describeExitCode(kInstallerFailed), true},
            {InstallStatus::failed, kInstallerFailed, describeExitCode(kInstallerFailed), true},
            // The limit the run had, not the product's.
            {InstallStatus::failed, kExitTimedOut,
             u"פסק זמן – ההתקנה לא הסתיימה תוך "_s + durationText(kTestStreamedRunLimit), true},
        };
        const QList<QStringList> wingetCalls = callsOf(machine, u"winget"_s);
        for (int i = 0; i < ids.size(); ++i) {
            const auto entry = entryWithId(*state, ids[i]);
            QVERIFY2(entry->status == expected[i].status, qPrintable(ids[i]));
            QCOMPARE(entry->exitCode.value_or(-99), expected[i].code);
            QCOMPARE(entry->statusText, expected[i].text);
            QCOMPARE(entry->progress.value_or(-1), 1.0);
            const bool done = expected[i].status == InstallStatus::done;
            QCOMPARE(entry->selected, !done); // a failed program stays ticked for the next run
            QCOMPARE(wingetCalls.contains(installArguments(ids[i])), true);
            QCOMPARE(wingetCalls.contains(listIdArguments(ids[i])), expected[i].verified);
        }
        // After the queue: a rescan (export and list), which marks what is on the machine now.
        qsizetype lastInstall = -1;
        for (qsizetype i = 0; i < wingetCalls.size(); ++i) {
            if (wingetCalls[i].first() == u"install"_s)
                lastInstall = i;
        }
        QCOMPARE(wingetCalls.mid(lastInstall + 1).size(), 3); // its check, the export, the list
        QVERIFY(std::any_of(wingetCalls.cbegin() + lastInstall, wingetCalls.cend(),
                            [](const QStringList &call) { return call.first() == u"export"_s; }));
        QCOMPARE(entryWithId(*state, ids[2])->installed.value_or(false), true);
        QCOMPARE(entryWithId(*state, ids[3])->installed.value_or(true), false);

        // The first output line is cut to 90 code units in the status text, whole in the log.
        const QString foundLine = u"Found %1 [Success.App] Version 1.0"_s.arg(kLongName);
        QVERIFY(successTexts.contains(foundLine.left(90) + u'…'));
        const QStringList log = messages(state->logLines.mid(logStart));
        QVERIFY(log.contains(u"   "_s + foundLine));

        QCOMPARE(log.first(), u"=== התחלת התקנה של 5 תוכנות ==="_s);
        QVERIFY(log.contains(u"   פסק זמן ("_s + durationText(kTestStreamedRunLimit)
                             + u") – winget נעצר"_s));
        QVERIFY(log.contains(u"=== סיום התקנה: 3 הצליחו, 2 נכשלו ==="_s));
        // Each program: its start line, then output, then its result line, in queue order.
        qsizetype at = 0;
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = i == 0 ? kLongName : entryWithId(*state, ids[i])->name;
            const qsizetype started
                = log.indexOf(u"מתקין: %1 [%2] ממקור winget"_s.arg(name, ids[i]));
            const qsizetype result = log.indexOf(u"   תוצאה: "_s + expected[i].text, started);
            QVERIFY2(started > at && result > started + 1, qPrintable(ids[i]));
            for (qsizetype line = started + 1; line < result; ++line)
                QVERIFY2(log[line].startsWith(u"   "_s), qPrintable(log[line]));
            at = result;
        }
        QVERIFY(log.indexOf(u"=== סיום התקנה: 3 הצליחו, 2 נכשלו ==="_s) > at);
        // The log file got the same lines.
        QCOMPARE(messages(logFileLines(dataDir)).mid(logFileLines(dataDir).size() - log.size()),
                 log);

        // The list file is saved after the run: the done programs are no longer ticked.
        const QJsonArray saved = listedApps(dataDir);
        QCOMPARE(saved.size(), 5);
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(saved[i].toObject().value(u"id").toString(), ids[i]);
            QCOMPARE(saved[i].toObject().value(u"selected").toBool(),
                     expected[i].status != InstallStatus::done);
        }
    }

    // The queue's live percentage and the log on both eras: before 1.29 winget draws its
    // progress into the pipe; from 1.29 on only into a console, so the install runs in a
    // pseudo-console there. The log gets the same lines from both.
    void liveProgressOnBothEras_data() { addProgressEraRows(); }
    void liveProgressOnBothEras()
    {
        QFETCH(QString, version);
        QFETCH(QString, era);
        SimMachine machine(liveInstallMachine(version, era));
        const QString dataDir = useAppData(machine);
        writeListFile(dataDir, {{u"Live.App"_s, u"Live App"_s}});
        auto state = startedState();
        QVERIFY(state->wingetFound);

        const auto entry = entryWithId(*state, u"Live.App"_s);
        QList<double> seen;      // the percentage while it installs, each change once
        int reportsOfOthers = 0; // progress reports that named another entry
        connect(state.get(), &AppState::progressed, this, [&](const AppEntry *reported) {
            if (reported != entry.get())
                ++reportsOfOthers;
            else if (entry->status == InstallStatus::installing && entry->progress
                     && (seen.isEmpty() || seen.last() != *entry->progress))
                seen.append(*entry->progress);
        });
        const qsizetype logStart = state->logLines.size();
        awaitTask(state->queue.installSelected());
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(entry->status, InstallStatus::done);
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QCOMPARE(seen.last(), 1.0);
        QCOMPARE(reportsOfOthers, 0);
        const QStringList log = messages(state->logLines.mid(logStart));
        const qsizetype started = log.indexOf(u"מתקין: Live App [Live.App] ממקור winget"_s);
        QVERIFY(started >= 0);
        QCOMPARE(
            log.mid(started + 1, 9),
            (QStringList{u"   > winget install --id Live.App -e --source winget "
                         "--accept-package-agreements --accept-source-agreements --silent "
                         "--disable-interactivity"_s,
                         u"   Found Live App [Live.App] Version 1.0"_s,
                         u"   This application is licensed to you by its owner."_s,
                         u"   Microsoft is not responsible for, nor does it grant any "
                         "licenses to, third-party packages."_s,
                         u"   Downloading https://downloads.example.com/Live.App/1.0/setup.exe"_s,
                         u"   Successfully verified installer hash"_s,
                         u"   Starting package install..."_s, u"   Successfully installed"_s,
                         u"   תוצאה: הותקנה בהצלחה"_s}));
    }

    // A stop request while the second of five runs: it completes, the rest are skipped. A
    // second start meanwhile changes nothing.
    void stopWhileTheSecondRuns()
    {
        QList<SimPackage> packages;
        QList<ListedProgram> programs;
        for (int i = 1; i <= 5; ++i) {
            const QString id = u"Program%1.App"_s.arg(i);
            packages.append({.id = id, .name = u"Program %1"_s.arg(i)});
            programs.append({id, u"Program %1"_s.arg(i)});
        }
        SimMachine machine(machineWith(packages));
        writeListFile(useAppData(machine), programs);
        auto state = startedState();
        machine.clearCalls();

        const QList<std::shared_ptr<AppEntry>> batch = state->apps;
        bool secondStart = false;
        connect(state.get(), &AppState::logged, this, [&](const QString &line) {
            if (message(line) == u"מתקין: Program 2 [Program2.App] ממקור winget"_s) {
                state->queue.requestStop();
                // Refused: the running queue keeps its mode and entries.
                auto refused = state->queue.run({batch.last()}, QueueMode::uninstall);
                secondStart = refused.isReady();
            }
        });
        awaitTask(state->queue.run(batch, QueueMode::install));
        awaitTask(state->installed.backgroundWorkDone());

        QVERIFY(secondStart);
        QCOMPARE(state->queue.mode, QueueMode::install);
        QVERIFY(state->queue.entries == batch);
        QCOMPARE(state->queue.index, 2);
        QVERIFY(state->queue.stopRequested);
        for (int i = 0; i < 5; ++i) {
            const bool ran = i < 2;
            QCOMPARE(batch[i]->status, ran ? InstallStatus::done : InstallStatus::skipped);
            QCOMPARE(batch[i]->statusText, ran ? u"הותקנה בהצלחה"_s : u"דולגה (נעצר)"_s);
            QCOMPARE(batch[i]->exitCode.has_value(), ran);
        }
        QList<QStringList> installs;
        for (const QStringList &call : callsOf(machine, u"winget"_s)) {
            if (call.first() == u"install"_s)
                installs.append(call);
        }
        QCOMPARE(installs, (QList<QStringList>{installArguments(u"Program1.App"_s),
                                               installArguments(u"Program2.App"_s)}));
        const QStringList log = messages(state->logLines);
        QVERIFY(log.contains(u"התבקשה עצירה – התור ייעצר אחרי התוכנה הנוכחית"_s));
        QVERIFY(log.contains(u"=== סיום התקנה: 2 הצליחו, 0 נכשלו ==="_s));
        QVERIFY(!log.contains(u"מתקין: Program 3 [Program3.App] ממקור winget"_s));
    }

    // The window closed while the second program installs: winget goes at once, and the list
    // holds the first program's result before the process would end, with no event loop left.
    void endingTheSessionMidQueue()
    {
        SimMachine machine(machineWith({
            {.id = u"First.App"_s, .name = u"First App"_s},
            {.id = u"Hang.App"_s, .name = u"Hang App"_s, .install = {{u"hang"_s, true}}},
        }));
        const QString dataDir = useAppData(machine);
        writeListFile(dataDir, {{u"First.App"_s, u"First App"_s}, {u"Hang.App"_s, u"Hang App"_s}});
        Timings timings = shortTimings();
        timings.streamedRunLimit = 60s;
        auto state = startedState(timings);
        auto queueRun = state->queue.run(state->apps, QueueMode::install);
        QTRY_VERIFY(
            messages(state->logLines).contains(u"מתקין: Hang App [Hang.App] ממקור winget"_s));
        QTRY_COMPARE(livingChildProcesses(), 1);

        QVERIFY(state->endSession());
        const QJsonArray saved = listedApps(dataDir);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].toObject().value(u"selected").toBool(), false);
        QCOMPARE(saved[1].toObject().value(u"selected").toBool(), true);
        // Gone with no event loop running, as at the end of the process (from here on the
        // queue would go on in the test: its closing rescan starts children of its own).
        const QDeadlineTimer deadline(5s);
        while (livingChildProcesses() > 0 && !deadline.hasExpired())
            QThread::msleep(20);
        QCOMPARE(livingChildProcesses(), 0);
        QVERIFY(
            messages(logFileLines(dataDir))
                .contains(u"החלון נסגר בזמן שהתור רץ – התוכנה הנוכחית נעצרה, והתור לא ימשיך"_s));

        awaitTask(std::move(queueRun));
        awaitTask(state->installed.backgroundWorkDone());
        QVERIFY(!state->endSession()); // nothing running any more
    }

    // A removal is confirmed only by a real answer that the package is gone: when winget cannot
    // be started at all, the entry stays failed (and installed).
    void removalIsNotConfirmedWhenWingetCannotAnswer()
    {
        SimMachine machine(machineWith(
            {{.id = u"Kept.App"_s, .name = u"Kept App"_s, .installedVersion = u"1.0"_s}}));
        PrivateBin bin(machine, kAllTools);
        writeListFile(useAppData(machine), {{u"Kept.App"_s, u"Kept App"_s}});
        auto state = startedState();
        QVERIFY(state->wingetFound);
        const auto entry = entryWithId(*state, u"Kept.App"_s);
        QCOMPARE(entry->installed.value_or(false), true);

        machine.removeWingetAlias();
        awaitTask(state->queue.run({entry}, QueueMode::uninstall));
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(entry->status, InstallStatus::failed);
        QCOMPARE(entry->exitCode.value_or(0), kExitStartFailed);
        QCOMPARE(entry->statusText, describeUninstallCode(kExitStartFailed));
        QVERIFY(entry->selected);
        const QStringList log = messages(state->logLines);
        QVERIFY(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
            return line.startsWith(u"   שגיאה בהפעלת winget: "_s);
        }));
        QVERIFY(log.contains(u"=== סיום הסרה: 0 הצליחו, 1 נכשלו ==="_s));
    }

    // Removals that end with a success code, and one that fails while the program stays.
    void uninstallOutcomes()
    {
        SimMachine machine(machineWith({
            {.id = u"Gone.App"_s, .name = u"Gone App"_s, .installedVersion = u"1.0"_s},
            {.id = u"Restart.App"_s,
             .name = u"Restart App"_s,
             .installedVersion = u"1.0"_s,
             .uninstall = {{u"uninstallerExitCode"_s, 3010}}},
            {.id = u"Stays.App"_s,
             .name = u"Stays App"_s,
             .installedVersion = u"1.0"_s,
             .uninstall = {{u"uninstallerExitCode"_s, 1603}}},
        }));
        writeListFile(useAppData(machine), {{u"Gone.App"_s, u"Gone App"_s},
                                            {u"Restart.App"_s, u"Restart App"_s},
                                            {u"Stays.App"_s, u"Stays App"_s}});
        auto state = startedState();
        const QList<std::shared_ptr<AppEntry>> batch = state->apps;
        awaitTask(state->queue.run(batch, QueueMode::uninstall));
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(state->queue.mode, QueueMode::uninstall);
        QCOMPARE(batch[0]->status, InstallStatus::done);
        QCOMPARE(batch[0]->statusText, u"הוסרה בהצלחה"_s);
        QCOMPARE(batch[0]->installed.value_or(true), false);
        QVERIFY(!batch[0]->installedVersion);
        QVERIFY(!batch[0]->selected);
        QCOMPARE(batch[1]->status, InstallStatus::done);
        QCOMPARE(batch[2]->status, InstallStatus::failed);
        QCOMPARE(batch[2]->installed.value_or(false), true);
        QVERIFY(batch[2]->selected);
        const QStringList log = messages(state->logLines);
        QVERIFY(log.contains(u"=== התחלת הסרה של 3 תוכנות ==="_s));
        QVERIFY(log.contains(u"מסיר: Gone App [Gone.App] ממקור winget"_s));
        QVERIFY(log.contains(u"=== סיום הסרה: 2 הצליחו, 1 נכשלו ==="_s));
    }

    // A code that asks for a restart: counted in the summary, said in the queue's last line, and
    // kept with the rest of the run (versions before and after) for its report beside the log.
    void restartIsCountedAndTheRunRecorded()
    {
        SimMachine machine(machineWith({
            {.id = u"Restart.App"_s,
             .name = u"Restart App"_s,
             .available = u"3.1"_s,
             .install = {{u"installerExitCode"_s, 3010}}},
            {.id = u"Already.App"_s,
             .name = u"Already App"_s,
             .installedVersion = u"2.0"_s,
             .available = u"2.0"_s},
        }));
        const QString dataDir = useAppData(machine);
        writeListFile(dataDir,
                      {{u"Restart.App"_s, u"Restart App"_s}, {u"Already.App"_s, u"Already App"_s}});
        auto state = startedState();
        awaitTask(state->queue.installSelected());
        awaitTask(state->installed.backgroundWorkDone());

        const QString summary = u"=== סיום התקנה: 2 הצליחו, 0 נכשלו, 1 דורשות הפעלה מחדש ==="_s;
        QCOMPARE(state->queue.summary(), summary);
        QCOMPARE(state->queue.restartCount(), 1);
        const QStringList log = messages(state->logLines);
        const qsizetype at = log.indexOf(summary);
        QVERIFY(at > 0);
        QCOMPARE(log.value(at + 1),
                 u"נדרשת הפעלה מחדש של המחשב כדי להשלים את ההתקנה של 1 תוכנות"_s);

        QString error;
        const std::optional<RunRecord> record = state->loadLastRun(&error);
        QVERIFY2(record, qPrintable(error));
        QCOMPARE(record->mode, u"install"_s);
        QCOMPARE(record->rows.size(), 2);
        const RunRecordRow &restarted = record->rows[0];
        QCOMPARE(restarted.outcome, RunOutcome::done);
        QVERIFY(restarted.restartRequired);
        QCOMPARE(restarted.versionBefore, std::nullopt);
        QCOMPARE(restarted.versionAfter, u"3.1"_s);
        const RunRecordRow &already = record->rows[1];
        QVERIFY(!already.restartRequired);
        QCOMPARE(already.versionBefore, u"2.0"_s);
        QCOMPARE(already.resultText, u"כבר מותקנת, אין עדכון זמין (0x8A15002B)"_s);

        // The report beside the log, as HTML only: this state renders no PDF.
        const QString html = state->handoverReportPath(*record, u"html"_s);
        QVERIFY(log.contains(u"דוח מסירה נשמר: "_s + html));
        QVERIFY(QFile::exists(html));
        QVERIFY(!QFile::exists(state->handoverReportPath(*record, u"pdf"_s)));
    }

    // An install that exits 0 and leaves nothing on the computer: the closing rescan catches it
    // (failed, ticked again, counted and recorded so). A rescan that cannot answer — winget no
    // longer starts, a run ends with an error code, crashes or runs past its limit — confirms
    // nothing: the installs on winget's word alone are not checked, in their status, the log,
    // the summary and the record, while one verified by its own list check stays done.
    void reportedSuccessCheckedByTheRescan_data()
    {
        QTest::addColumn<QString>("rescan");
        QTest::newRow("rescan answers") << u"answers"_s;
        QTest::newRow("winget cannot be started") << u"gone"_s;
        QTest::newRow("export ends with an error code") << u"code"_s;
        QTest::newRow("list crashes") << u"crash"_s;
        QTest::newRow("list runs past the limit") << u"hang"_s;
    }
    void reportedSuccessCheckedByTheRescan()
    {
        QFETCH(QString, rescan);
        SimMachine machine(machineWith({
            {.id = u"Honest.App"_s, .name = u"Honest App"_s},
            {.id = u"Hollow.App"_s,
             .name = u"Hollow App"_s,
             .install = {{u"installerExitCode"_s, 0}, {u"installs"_s, false}}},
            {.id = u"Generic.App"_s,
             .name = u"Generic App"_s,
             .install = {{u"installerExitCode"_s, 1603}, {u"installs"_s, true}}},
        }));
        PrivateBin bin(machine, kAllTools);
        const QString dataDir = useAppData(machine);
        writeListFile(dataDir, {{u"Honest.App"_s, u"Honest App"_s},
                                {u"Hollow.App"_s, u"Hollow App"_s},
                                {u"Generic.App"_s, u"Generic App"_s}});
        Timings timings = shortTimings();
        timings.installedScanLimit = 10s; // the hang ends there; the start-up scan is quick
        auto state = startedState(timings);
        QVERIFY(state->wingetFound);
        const auto honest = entryWithId(*state, u"Honest.App"_s);
        const auto hollow = entryWithId(*state, u"Hollow.App"_s);
        const auto generic = entryWithId(*state, u"Generic.App"_s);
        // Once the last install has its result, the rescan is the next run of winget.
        connect(state.get(), &AppState::logged, this, [&](const QString &line) {
            if (generic->status != InstallStatus::done
                || !message(line).startsWith(u"   תוצאה: "_s))
                return;
            if (rescan == u"gone") {
                machine.removeWingetAlias();
            } else if (rescan != u"answers") {
                QJsonObject data = machine.state();
                QJsonObject winget = data.value(u"winget"_s).toObject();
                winget.insert(u"fails"_s, rescan == u"code" ? QJsonObject{{u"export"_s, 1}}
                                                            : QJsonObject{{u"list"_s, rescan}});
                data.insert(u"winget"_s, winget);
                machine.setState(data);
            }
        });
        awaitTask(state->queue.installSelected());
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(hollow->exitCode, std::optional<qint64>(0));
        QCOMPARE(generic->status, InstallStatus::done); // its own list check confirmed it
        const QString notOnComputer = u"winget דיווח על הצלחה, אך התוכנה לא נמצאת במחשב"_s;
        const QStringList log = messages(state->logLines);
        QString error;
        const std::optional<RunRecord> record = state->loadLastRun(&error);
        QVERIFY2(record, qPrintable(error));
        QVERIFY(!record->inProgress);
        QCOMPARE(record->rows[2].outcome, RunOutcome::verified);
        if (rescan == u"answers") {
            QCOMPARE(honest->status, InstallStatus::done);
            QVERIFY(!honest->selected);
            QCOMPARE(hollow->status, InstallStatus::failed);
            QCOMPARE(hollow->statusText, notOnComputer);
            QVERIFY(hollow->selected);
            QCOMPARE(hollow->installed, std::optional<bool>(false));
            QCOMPARE(state->queue.summary(), u"=== סיום התקנה: 2 הצליחו, 1 נכשלו ==="_s);
            // The failure is logged after the rescan, and the summary after the failure.
            const qsizetype failure
                = log.indexOf(u"נכשלה: Hollow App [Hollow.App] – "_s + notOnComputer);
            QVERIFY(failure > log.indexOf(u"סריקת תוכנות מותקנות: 2 חבילות מזוהות"_s));
            QVERIFY(log.indexOf(state->queue.summary()) > failure);
            QCOMPARE(listedApps(dataDir)[1].toObject().value(u"selected").toBool(), true);
            QCOMPARE(record->rows[0].outcome, RunOutcome::done);
            QCOMPARE(record->rows[1].outcome, RunOutcome::failed);
            QCOMPARE(record->rows[1].resultText, notOnComputer);
            return;
        }
        const QString notChecked = u"הותקנה לפי winget, לא נבדקה – הסריקה בסוף התור לא ענתה"_s;
        QVERIFY(state->installed.scanError);
        for (const auto &entry : {honest, hollow}) {
            QCOMPARE(entry->status, InstallStatus::unchecked);
            QCOMPARE(entry->statusText, notChecked);
            QVERIFY(!entry->selected);
            QVERIFY(log.contains(
                u"לא נבדקה: %1 [%2] – הסריקה בסוף התור לא ענתה"_s.arg(entry->name, entry->id)));
        }
        const QString summary = u"=== סיום התקנה: 1 הצליחו, 0 נכשלו, 2 לא נבדקו ==="_s;
        QCOMPARE(state->queue.summary(), summary);
        QVERIFY(log.indexOf(summary) > log.indexOf(u"לא נבדקה: Hollow App [Hollow.App] – "
                                                   "הסריקה בסוף התור לא ענתה"_s));
        QVERIFY(!std::any_of(log.cbegin(), log.cend(),
                             [&](const QString &line) { return line.contains(notOnComputer); }));
        QCOMPARE(record->rows[0].outcome, RunOutcome::unchecked);
        QCOMPARE(record->rows[1].outcome, RunOutcome::unchecked);
        QCOMPARE(record->rows[1].resultText, notChecked);
    }

    // After a failure code, the list check decides whether the install took place: for a
    // program that was there before (an update attempt) only a changed version counts.
    void installAfterAFailureCode_data()
    {
        QTest::addColumn<std::optional<bool>>("installedBefore");
        QTest::addColumn<std::optional<QString>>("versionBefore");
        QTest::addColumn<int>("presence");
        QTest::addColumn<std::optional<QString>>("versionNow");
        QTest::addColumn<bool>("tookPlace");
        const std::optional<QString> none;
        const std::optional<QString> v1 = u"1.0"_s;
        const std::optional<QString> v2 = u"2.0"_s;
        const int installed = int(Presence::Installed);
        QTest::newRow("new program, listed")
            << std::optional<bool>(false) << none << installed << v2 << true;
        QTest::newRow("new program, not listed")
            << std::optional<bool>(false) << none << int(Presence::Absent) << none << false;
        QTest::newRow("new program, check without an answer")
            << std::optional<bool>(false) << none << int(Presence::Unknown) << none << false;
        QTest::newRow("update, version changed")
            << std::optional<bool>(true) << v1 << installed << v2 << true;
        QTest::newRow("update, old version still there")
            << std::optional<bool>(true) << v1 << installed << v1 << false;
        QTest::newRow("update, old version unknown")
            << std::optional<bool>(true) << none << installed << v2 << false;
        QTest::newRow("update, version now unknown")
            << std::optional<bool>(true) << v1 << installed << none << false;
        QTest::newRow("update, gone after the attempt")
            << std::optional<bool>(true) << v1 << int(Presence::Absent) << none << false;
        QTest::newRow("state before not known, listed")
            << std::optional<bool>() << none << installed << v2 << true;
    }
    void installAfterAFailureCode()
    {
        QFETCH(std::optional<bool>, installedBefore);
        QFETCH(std::optional<QString>, versionBefore);
        QFETCH(int, presence);
        QFETCH(std::optional<QString>, versionNow);
        QFETCH(bool, tookPlace);
        QCOMPARE(
            installTookPlace({installedBefore, versionBefore}, {Presence(presence), versionNow}),
            tookPlace);
    }

    // Updates that end with a failure code: the one that left the old version is failed (with
    // the failure's text, still ticked), the one whose version changed is done.
    void failedUpdateKeepsTheOldVersion()
    {
        SimMachine machine(machineWith({
            {.id = u"Stuck.App"_s,
             .name = u"Stuck App"_s,
             .installedVersion = u"1.0"_s,
             .available = u"2.0"_s,
             .install = {{u"installerExitCode"_s, 1603}}},
            {.id = u"Moved.App"_s,
             .name = u"Moved App"_s,
             .installedVersion = u"1.0"_s,
             .available = u"2.0"_s,
             .install = {{u"installerExitCode"_s, 1603}, {u"installs"_s, true}}},
        }));
        writeListFile(useAppData(machine),
                      {{u"Stuck.App"_s, u"Stuck App"_s}, {u"Moved.App"_s, u"Moved App"_s}});
        auto state = startedState();
        const auto stuck = entryWithId(*state, u"Stuck.App"_s);
        const auto moved = entryWithId(*state, u"Moved.App"_s);
        QCOMPARE(stuck->installedVersion, u"1.0"_s);
        awaitTask(state->queue.installSelected());
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(stuck->status, InstallStatus::failed);
        QCOMPARE(stuck->statusText, describeExitCode(kInstallerFailed));
        QVERIFY(stuck->selected);
        QCOMPARE(stuck->installedVersion, u"1.0"_s);
        QCOMPARE(moved->status, InstallStatus::done);
        QCOMPARE(moved->statusText,
                 u"מותקנת (אומת ב-winget list) – "_s + describeExitCode(kInstallerFailed));
        QCOMPARE(moved->installedVersion, u"2.0"_s);
        const QStringList log = messages(state->logLines);
        const qsizetype unchanged
            = log.indexOf(u"   הגרסה המותקנת לא השתנתה (1.0) – העדכון לא הותקן"_s);
        QVERIFY(unchanged > log.indexOf(u"מתקין: Stuck App [Stuck.App] ממקור winget"_s));
        QCOMPARE(log.value(unchanged + 1), u"   תוצאה: "_s + describeExitCode(kInstallerFailed));
        QCOMPARE(log.count(u"   הגרסה המותקנת לא השתנתה (1.0) – העדכון לא הותקן"_s), 1);
        QVERIFY(log.contains(u"=== סיום התקנה: 1 הצליחו, 1 נכשלו ==="_s));
        QString error;
        const std::optional<RunRecord> record = state->loadLastRun(&error);
        QVERIFY2(record, qPrintable(error));
        QCOMPARE(record->rows[0].outcome, RunOutcome::failed);
        QCOMPARE(record->rows[1].outcome, RunOutcome::verified);
    }

    // A second window on a data folder whose list another process holds starts no queue: it
    // says why in the log, runs nothing and leaves the entries as they were.
    void aSecondWindowStartsNoQueue()
    {
        SimMachine machine(machineWith({{.id = u"Some.App"_s, .name = u"Some App"_s}}));
        writeListFile(useAppData(machine), {{u"Some.App"_s, u"Some App"_s}});
        auto holder = startedState();
        QVERIFY(!holder->queue.startRefusal());
        auto window = startedState();
        QVERIFY(window->listHolder);
        const std::optional<QString> refusal = window->queue.startRefusal();
        QCOMPARE(refusal, u"התקנה והסרה אינן זמינות כאן: הרשימה פתוחה בתהליך אחר (%1)"_s.arg(
                              *window->listHolder));
        machine.clearCalls();

        const qsizetype before = window->logLines.size();
        for (const QueueMode mode : {QueueMode::install, QueueMode::uninstall}) {
            awaitTask(window->queue.run(window->apps, mode));
            QVERIFY(!window->queue.running);
        }
        awaitTask(window->queue.installSelected());
        QCOMPARE(messages(window->logLines.mid(before)), QStringList(3, *refusal));
        QCOMPARE(entryWithId(*window, u"Some.App"_s)->status, InstallStatus::none);
        QVERIFY(window->queue.entries.isEmpty());
        QVERIFY(callsOf(machine, u"winget"_s).isEmpty());
        QString error;
        QVERIFY(!window->loadLastRun(&error)); // no record written either
    }

    // Another installation holds the Windows Installer (1618, as after a run that was killed):
    // the install waits and is tried once more, with a line in the log; a second 1618 is the
    // result.
    void installInProgressIsTriedOnceMore_data()
    {
        QTest::addColumn<int>("busyInstalls");
        QTest::addColumn<int>("installs");
        QTest::addColumn<bool>("done");
        QTest::newRow("free on the second try") << 1 << 2 << true;
        QTest::newRow("still busy on the second try") << 2 << 2 << false;
    }
    void installInProgressIsTriedOnceMore()
    {
        QFETCH(int, busyInstalls);
        QFETCH(int, installs);
        QFETCH(bool, done);
        SimMachine machine(machineWith({{.id = u"Busy.App"_s,
                                         .name = u"Busy App"_s,
                                         .install = {{u"busyInstalls"_s, busyInstalls}}},
                                        {.id = u"Next.App"_s, .name = u"Next App"_s}}));
        const QString dataDir = useAppData(machine);
        writeListFile(dataDir, {{u"Busy.App"_s, u"Busy App"_s}, {u"Next.App"_s, u"Next App"_s}});
        auto state = startedState();
        awaitTask(state->queue.installSelected());

        const auto busy = entryWithId(*state, u"Busy.App"_s);
        QCOMPARE(busy->status, done ? InstallStatus::done : InstallStatus::failed);
        if (!done)
            QCOMPARE(quint32(busy->exitCode.value_or(0)), 0x8A150102u);
        QCOMPARE(entryWithId(*state, u"Next.App"_s)->status, InstallStatus::done);
        const QStringList log = messages(state->logLines);
        QCOMPARE(log.count(u"   התקנה אחרת פעילה (1618): ממתין ומנסה שוב"_s), 1);
        QList<QStringList> busyInstallCalls;
        for (const QStringList &call : callsOf(machine, u"winget"_s)) {
            if (call.value(0) == u"install" && call.contains(u"Busy.App"_s))
                busyInstallCalls.append(call);
        }
        QCOMPARE(busyInstallCalls.size(), installs);
    }

    void refusedWithoutWingetOrEntries()
    {
        AppState state(shortTimings()); // never started: winget not located
        auto entry = std::make_shared<AppEntry>();
        entry->id = u"Any.App"_s;
        QSignalSpy logged(&state, &AppState::logged);
        awaitTask(state.queue.run({entry}, QueueMode::install));
        QCOMPARE(entry->status, InstallStatus::none);
        QVERIFY(!state.queue.running);
        QCOMPARE(logged.count(), 0);

        state.wingetFound = true;
        awaitTask(state.queue.run({}, QueueMode::install));
        QCOMPARE(state.queue.total, 0);
        QCOMPARE(logged.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestQueueEngine)
#include "tst_queue_engine.moc"
