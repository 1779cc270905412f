// tolvanectl's unattended runs on a simulated machine: the real executable, its output, exit
// code, list file and log file, and the command lines the simulated programs received.
#include "../state/install_fixture.h"
#include "child_processes.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <functional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <tlhelp32.h>
#else
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using namespace tolvane::test;

namespace tolvane::test {
// A machine whose programs each need another branch of the smart uninstaller
// (uninstall_machine.cpp).
QJsonObject uninstallMachine();
} // namespace tolvane::test

namespace {

// One run of tolvanectl. The test starts it as a terminal would: in a process group of its
// own, so that a Ctrl+C can be sent to the whole group as the terminal sends it (POSIX).
struct CtlRun
{
    int exitCode = -1;
    QStringList out; // standard output, one line each
    QStringList err; // standard error, one line each
};

using LineWatcher = std::function<void(const QString &line, qint64 pid)>;

CtlRun runCtl(const QStringList &arguments, const LineWatcher &watch = {},
              std::chrono::milliseconds limit = 60s)
{
    CtlRun run;
    QProcess process;
    process.setProgram(QStringLiteral(TOLVANECTL));
    process.setArguments(arguments);
#ifndef Q_OS_WIN
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        pending += process.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            // A Windows console program ends its lines with CR LF.
            QByteArray bytes = pending.left(end);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            const QString line = QString::fromUtf8(bytes);
            pending.remove(0, end + 1);
            run.out.append(line);
            if (watch)
                watch(line, process.processId());
        }
    });
    process.start();
    if (!process.waitForStarted(10000))
        return run;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < limit.count())
        QTest::qWait(20);
    if (process.state() != QProcess::NotRunning) {
#ifdef Q_OS_WIN
        process.kill();
#else
        ::kill(-pid_t(process.processId()), SIGKILL);
#endif
        process.waitForFinished(5000);
        return run;
    }
    run.err = QString::fromUtf8(process.readAllStandardError())
                  .remove(u'\r')
                  .split(u'\n', Qt::SkipEmptyParts);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Processes anywhere on this computer that play this machine (the children and grandchildren
// of a run, whoever their parent is now).
#ifdef Q_OS_WIN
// There: the simulator's programs, whose files are the machine's or the simulator's folder.
int simulatedProcessesOf(const SimMachine &machine)
{
    const QStringList folders{QDir::toNativeSeparators(machine.folder()),
                              QDir::toNativeSeparators(machine.simBin())};
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        const HANDLE process
            = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, path, &size)) {
            const QString image = QString::fromWCharArray(path, int(size));
            if (std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
                    return image.startsWith(folder, Qt::CaseInsensitive);
                }))
                ++count;
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return count;
}
#else
int simulatedProcessesOf(const SimMachine &machine)
{
    const QByteArray marker = "TOLVANE_SIM_STATE=" + machine.stateFile().toUtf8();
    int count = 0;
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile environment(u"/proc/"_s + pid + u"/environ"_s);
        if (pid.toInt() == ::getpid() || !environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(marker))
            ++count;
    }
    return count;
}
#endif

QStringList withoutStamps(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        if (line.startsWith(u'['))
            result.append(message(line));
    }
    return result;
}

QList<QStringList> installsOf(const SimMachine &machine)
{
    QList<QStringList> installs;
    for (const QStringList &call : callsOf(machine, u"winget"_s)) {
        if (call.first() == u"install"_s)
            installs.append(call);
    }
    return installs;
}

QHash<QString, QString> resultsIn(const QStringList &log)
{
    // "מתקין: …[id]…" / "מסיר: …" then "   תוצאה: {text}": the result of each id.
    QHash<QString, QString> results;
    QString current;
    for (const QString &line : log) {
        if (line.startsWith(u"מתקין: "_s) || line.startsWith(u"מסיר: "_s))
            current = line.section(u'[', 1).section(u']', 0, 0);
        else if (line.startsWith(u"   תוצאה: "_s))
            results.insert(current, line.mid(10));
    }
    return results;
}

} // namespace

class TestTolvanectl : public QObject
{
    Q_OBJECT

private:
    // A machine with APPDATA and the short time limits of tests, for tolvanectl.
    static void prepare(SimMachine &machine, const QString &timings = shortTimingsText())
    {
        useAppData(machine);
        machine.setEnv("TOLVANE_TIMINGS", timings);
    }
    static QString dataDir(const SimMachine &machine)
    {
        return machine.folder() + u"/AppData/Roaming/Brimcote/Tolvane"_s;
    }

private Q_SLOTS:
    void initTestCase() { watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(noChildProcessesLeft()); }

    // A first start: the list is the catalog, and exactly the catalog programs that the machine
    // has are marked installed, with their versions.
    void firstStartMarksTheInstalledCatalogPrograms()
    {
        SimMachine machine(machineWith({
            {.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
            {.id = u"7zip.7zip"_s, .name = u"7-Zip"_s, .installedVersion = u"24.08"_s},
            {.id = u"mozilla.firefox"_s,
             .name = u"Mozilla Firefox"_s,
             .installedVersion = u"133.0.3"_s},
            {.id = u"Other.Tool"_s, .name = u"Other Tool"_s, .installedVersion = u"1.2"_s},
            {.id = u"VideoLAN.VLC"_s, .name = u"VLC"_s}, // offered, not installed
        }));
        prepare(machine);
        const CtlRun run = runCtl({u"scan"_s});
        QCOMPARE(run.exitCode, 0);

        const QHash<QString, QString> expected = {{u"Git.Git"_s, u"2.47.1"_s},
                                                  {u"7zip.7zip"_s, u"24.08"_s},
                                                  {u"Mozilla.Firefox"_s, u"133.0.3"_s}};
        QStringList listed;
        for (const QString &line : run.out) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() != 7)
                continue;
            listed.append(fields[1]);
            const bool installed = expected.contains(fields[1]);
            QCOMPARE(fields[5], installed ? u"installed"_s : u"not-installed"_s);
            QCOMPARE(fields[6], expected.value(fields[1]));
        }
        QCOMPARE(listed.size(), 160);
        for (const QString &id : expected.keys())
            QVERIFY2(listed.contains(id), qPrintable(id));
        QCOMPARE(listedApps(dataDir(machine)).size(), 160);

        const QStringList log = messages(logFileLines(dataDir(machine)));
        QCOMPARE(withoutStamps(run.err), log); // every line printed as it was written
        const qsizetype elevated = log.indexOf(u"רץ כמנהל – ללא חלונות UAC נוספים"_s);
        QVERIFY(elevated >= 0);
        QVERIFY(log.value(elevated + 1).startsWith(u"winget נמצא: "_s));
        QVERIFY(log.value(elevated + 1).endsWith(u" (v1.9.25200)"_s));
        QCOMPARE(log.value(elevated + 2), u"סריקת תוכנות מותקנות: 4 חבילות מזוהות"_s);
        QVERIFY(log.last().startsWith(u"איתור קבצי הפעלה: "_s));
        QVERIFY(log.last().endsWith(u" מתוך 3 תוכנות מותקנות"_s));
        QCOMPARE(simulatedProcessesOf(machine), 0);
    }

    // The ticked programs, with every outcome; the exit code says that not all ended done.
    void installBatchWithEveryOutcome()
    {
        SimMachine machine(machineWith({
            {.id = u"Success.App"_s, .name = u"Success App"_s},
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
            {.id = u"Unticked.App"_s, .name = u"Unticked App"_s},
        }));
        prepare(machine);
        const QStringList ids = {u"Success.App"_s, u"Already.App"_s, u"Generic.App"_s,
                                 u"Broken.App"_s, u"Hang.App"_s};
        writeListFile(dataDir(machine), {{ids[0], u"Success App"_s},
                                         {ids[1], u"Already App"_s},
                                         {ids[2], u"Generic App"_s},
                                         {ids[3], u"Broken App"_s},
                                         {ids[4], u"Hang App"_s},
                                         {u"Unticked.App"_s, u"Unticked App"_s, false}});
        const CtlRun run = runCtl({u"install"_s});
        QCOMPARE(run.exitCode, 1);

        const QString failedText = u"נכשלה, קוד יציאה -1978335226 (0x8A150006)"_s;
        const QHash<QString, QString> expected = {
            {ids[0], u"הותקנה בהצלחה"_s},
            {ids[1], u"כבר מותקנת, אין עדכון זמין (0x8A15002B)"_s},
            {ids[2], u"מותקנת (אומת ב-winget list) – "_s + failedText},
            {ids[3], failedText},
            {ids[4], u"פסק זמן – ההתקנה לא הסתיימה תוך 20 דקות"_s},
        };
        const QStringList log = messages(logFileLines(dataDir(machine)));
        QCOMPARE(resultsIn(log), expected);
        QCOMPARE(run.out.last(), u"=== סיום התקנה: 3 הצליחו, 2 נכשלו ==="_s);
        QVERIFY(log.contains(run.out.last()));
        QCOMPARE(withoutStamps(run.out), log);

        QList<QStringList> wanted;
        for (const QString &id : ids)
            wanted.append(installArguments(id));
        QCOMPARE(installsOf(machine), wanted);
        // Verified only where the code was no success: Generic, Broken, Hang.
        const QList<QStringList> calls = callsOf(machine, u"winget"_s);
        for (const QString &id : ids)
            QCOMPARE(calls.contains(listIdArguments(id)),
                     id.startsWith(u'G') || id.startsWith(u'B') || id.startsWith(u'H'));

        const QJsonArray saved = listedApps(dataDir(machine));
        QStringList stillTicked;
        for (const QJsonValue &app : saved) {
            if (app.toObject().value(u"selected").toBool())
                stillTicked.append(app.toObject().value(u"id").toString());
        }
        QCOMPARE(stillTicked, (QStringList{u"Broken.App"_s, u"Hang.App"_s}));
        QCOMPARE(simulatedProcessesOf(machine), 0);
    }

    void installByIdAndBadUsage()
    {
        SimMachine machine(machineWith({{.id = u"Success.App"_s, .name = u"Success App"_s}}));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Success.App"_s, u"Success App"_s, false}});

        const CtlRun unknown = runCtl({u"install"_s, u"No.Such"_s});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.join(u'\n').contains(u"No.Such"_s));
        QCOMPARE(runCtl({u"uninstall"_s}).exitCode, 2);
        QVERIFY(installsOf(machine).isEmpty());

        const CtlRun byId = runCtl({u"install"_s, u"success.app"_s});
        QCOMPARE(byId.exitCode, 0);
        QCOMPARE(installsOf(machine), QList<QStringList>{installArguments(u"Success.App"_s)});
        QCOMPARE(byId.out.last(), u"=== סיום התקנה: 1 הצליחו, 0 נכשלו ==="_s);
    }

    // A hand-edited list file may hold a tab or a line feed inside a name: each program
    // stays one line of seven fields.
    void listKeepsOneLineAProgram()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Odd.App"_s, u"Odd\tName\nApp"_s, false}});
        const CtlRun run = runCtl({u"list"_s});
        QCOMPARE(run.exitCode, 0);
        QStringList names;
        for (const QString &line : run.out) {
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.size(), 7);
            names.append(fields.at(2));
        }
        QVERIFY(names.contains(u"Odd Name App"_s));
    }

    void withoutWingetTheRunIsRefused()
    {
        SimMachine machine(machineWith({}));
        PrivateBin bin(machine, kAllTools);
        bin.remove(u"winget"_s);
        prepare(machine);
        const CtlRun run = runCtl({u"install"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(messages(logFileLines(dataDir(machine))).contains(u"winget לא נמצא במחשב"_s));
    }

    // One removal batch down every branch of the smart uninstaller, and one that no branch
    // removes.
    void uninstallBatchThroughEveryStrategy()
    {
        SimMachine machine(uninstallMachine());
        prepare(machine);
        const QString custom = u"\""_s + machine.driveRoot() + u"/C/Custom/remove.exe\" --purge"_s;
        const QStringList ids
            = {u"Custom.Tool"_s, u"AnyDesk.AnyDesk"_s, u"Quiet.App"_s, u"Msi.App"_s,
               u"Inno.App"_s,    u"Winget.App"_s,      u"Nsis.App"_s,  u"Stuck.App"_s};
        QList<ListedProgram> programs;
        for (const QString &id : ids)
            programs.append({id, id.section(u'.', 0, 0) + u" App"_s});
        programs[0].uninstallCommand = custom;
        programs[1].name = u"AnyDesk"_s;
        writeListFile(dataDir(machine), programs);

        const CtlRun run = runCtl(QStringList{u"uninstall"_s} + ids);
        QCOMPARE(run.exitCode, 1);
        QHash<QString, QString> expected;
        for (const QString &id : ids)
            expected.insert(id, u"הוסרה בהצלחה"_s);
        expected.insert(u"Stuck.App"_s, u"ההסרה נכשלה, קוד יציאה -1978335184 (0x8A150030)"_s);
        const QStringList log = messages(logFileLines(dataDir(machine)));
        QCOMPARE(resultsIn(log), expected);
        QCOMPARE(run.out.last(), u"=== סיום הסרה: 7 הצליחו, 1 נכשלו ==="_s);
        QVERIFY(log.contains(u"   [פקודה מותאמת] "_s + machine.driveRoot()
                             + u"/C/Custom/remove.exe --purge"_s));
        QVERIFY(log.contains(u"   נמצא ברישום: Quiet App [Quiet]"_s));

        // What was started for each: the programs of the registry, msiexec and winget.
        const QList<QStringList> msiexec = callsOf(machine, u"msiexec.exe"_s);
        QCOMPARE(msiexec, (QList<QStringList>{{u"/x"_s, u"{11111111-2222-3333-4444-555555555555}"_s,
                                               u"/qn"_s, u"/norestart"_s}}));
        QCOMPARE(callsOf(machine, u"anydesk.exe"_s),
                 (QList<QStringList>{{u"--remove"_s, u"--silent"_s}}));
        QCOMPARE(callsOf(machine, u"unins000.exe"_s),
                 (QList<QStringList>{{u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s}}));
        QCOMPARE(callsOf(machine, u"uninst.exe"_s),
                 (QList<QStringList>{{u"--mode"_s, u"unattended"_s}}));
        QCOMPARE(callsOf(machine, u"uninstall.exe"_s),
                 (QList<QStringList>{{u"/S"_s}, {u"/S"_s}})); // Nsis, then Stuck
        QStringList wingetRemovals;
        for (const QStringList &call : callsOf(machine, u"winget"_s)) {
            if (call.first() == u"uninstall"_s)
                wingetRemovals.append(call.value(2));
        }
        QCOMPARE(wingetRemovals, (QStringList{u"Winget.App"_s, u"Nsis.App"_s, u"Stuck.App"_s}));

        // The removed programs are no longer ticked; the one that stayed is.
        QStringList stillTicked;
        for (const QJsonValue &app : listedApps(dataDir(machine))) {
            if (app.toObject().value(u"selected").toBool())
                stillTicked.append(app.toObject().value(u"id").toString());
        }
        QCOMPARE(stillTicked, QStringList{u"Stuck.App"_s});
        QCOMPARE(simulatedProcessesOf(machine), 0);
    }

#ifndef Q_OS_WIN
    // A console's Ctrl+C is a POSIX signal here; on Windows it is a console control event,
    // which a test cannot send to a child without a console of its own.

    // The first Ctrl+C (to the whole process group, as a terminal sends it) while the second of
    // five installs runs: that install still completes, the other three are skipped.
    void firstInterruptStopsAfterTheCurrentProgram()
    {
        QList<SimPackage> packages;
        QList<ListedProgram> programs;
        for (int i = 1; i <= 5; ++i) {
            const QString id = u"Program%1.App"_s.arg(i);
            packages.append({.id = id, .name = u"Program %1"_s.arg(i), .install = {
                                 { u"durationMs"_s,
                                   i == 2 ? 1000 : 0 }
                             }});
            programs.append({id, u"Program %1"_s.arg(i)});
        }
        SimMachine machine(machineWith(packages));
        prepare(machine);
        writeListFile(dataDir(machine), programs);

        bool sent = false;
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &line, qint64 pid) {
            if (!sent && message(line) == u"מתקין: Program 2 [Program2.App] ממקור winget"_s) {
                sent = true;
                QTimer::singleShot(300ms, [pid] { ::kill(-pid_t(pid), SIGINT); });
            }
        });
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1); // not every program ended done
        const QStringList log = messages(logFileLines(dataDir(machine)));
        QVERIFY(log.contains(u"התבקשה עצירה – התור ייעצר אחרי התוכנה הנוכחית"_s));
        QCOMPARE(resultsIn(log).value(u"Program2.App"_s), u"הותקנה בהצלחה"_s);
        QCOMPARE(resultsIn(log).size(), 2);
        QCOMPARE(run.out.last(), u"=== סיום התקנה: 2 הצליחו, 0 נכשלו ==="_s);
        QCOMPARE(installsOf(machine).size(), 2);
        QCOMPARE(simulatedProcessesOf(machine), 0);
    }

    // A second Ctrl+C ends the run at once: the hanging install is killed, the list is saved.
    void secondInterruptEndsTheRunAtOnce()
    {
        SimMachine machine(machineWith({
            {.id = u"Done.App"_s, .name = u"Done App"_s},
            {.id = u"Hang.App"_s,
             .name = u"Hang App"_s,
             .install
             = { { u"hang"_s,
                   true } }},
        }));
        prepare(machine, u"streamedRunLimit=60000"_s);
        writeListFile(dataDir(machine), {{u"Done.App"_s, u"Done App"_s},
                                         { u"Hang.App"_s,
                                           u"Hang App"_s }});
        bool sent = false;
        QElapsedTimer sinceInterrupt;
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &line, qint64 pid) {
            if (!sent && message(line) == u"מתקין: Hang App [Hang.App] ממקור winget"_s) {
                sent = true;
                QTimer::singleShot(300ms, [pid] { ::kill(-pid_t(pid), SIGINT); });
                QTimer::singleShot(600ms, [pid, &sinceInterrupt] {
                    sinceInterrupt.start();
                    ::kill(-pid_t(pid), SIGINT);
                });
            }
        });
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(sinceInterrupt.elapsed() < 5000, "the run should end at once");
        QTRY_COMPARE(simulatedProcessesOf(machine), 0); // the hanging winget was killed
        // Saved: the program installed before the interrupt is no longer ticked.
        const QJsonArray saved = listedApps(dataDir(machine));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].toObject().value(u"selected").toBool(), false);
        QCOMPARE(saved[1].toObject().value(u"selected").toBool(), true);
    }
#endif

    // The window's search: both sources (or the one asked for) as JSON by source name, each
    // result with its name, id, version and source; the search's log lines on standard error
    // and in the log file.
    void searchPrintsEachSourcesResults()
    {
        SimMachine machine(machineWith({
            {.id = u"VideoLAN.VLC"_s, .name = u"VLC media player"_s, .available = u"3.0.21"_s},
            {.id = u"XPDM1ZW6815MQM"_s,
             .name = u"VLC"_s,
             .available = u"1.0"_s,
             .source = u"msstore"_s},
        }));
        prepare(machine);
        const CtlRun run = runCtl({u"search"_s, u"  vlc "_s});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject printed = QJsonDocument::fromJson(run.out.join(u'\n').toUtf8()).object();
        const QJsonObject store{{u"name"_s, u"VLC"_s},
                                {u"id"_s, u"XPDM1ZW6815MQM"_s},
                                {u"version"_s, u"Unknown"_s},
                                {u"source"_s, u"msstore"_s}};
        const QJsonObject community{{u"name"_s, u"VLC media player"_s},
                                    {u"id"_s, u"VideoLAN.VLC"_s},
                                    {u"version"_s, u"3.0.21"_s},
                                    {u"source"_s, u"winget"_s}};
        QCOMPARE(printed, (QJsonObject{{u"msstore"_s, QJsonArray{store}},
                                       {u"winget"_s, QJsonArray{community}}}));
        const QString summary = u"חיפוש \"vlc\": 2 תוצאות"_s;
        QVERIFY(messages(logFileLines(dataDir(machine))).contains(summary));
        QVERIFY(withoutStamps(run.err).contains(summary));

        machine.clearCalls();
        const CtlRun one = runCtl({u"search"_s, u"vlc"_s, u"--source"_s, u"winget"_s});
        QCOMPARE(one.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(one.out.join(u'\n').toUtf8()).object(),
                 (QJsonObject{{u"winget"_s, QJsonArray{community}}}));
        QList<QStringList> searches;
        for (const QStringList &call : callsOf(machine, u"winget"_s)) {
            if (call.first() == u"search")
                searches.append(call);
        }
        QCOMPARE(searches, (QList<QStringList>{{u"search"_s, u"vlc"_s, u"--source"_s, u"winget"_s,
                                                u"--accept-source-agreements"_s,
                                                u"--disable-interactivity"_s}}));
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }

    void searchRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withWinget");
        QTest::newRow("no query") << QStringList{u"search"_s} << true;
        QTest::newRow("blank query") << QStringList{u"search"_s, u"  "_s} << true;
        QTest::newRow("two queries") << QStringList{u"search"_s, u"a"_s, u"b"_s} << true;
        QTest::newRow("unknown source")
            << QStringList{u"search"_s, u"vlc"_s, u"--source"_s, u"store"_s} << true;
        QTest::newRow("no winget") << QStringList{u"search"_s, u"vlc"_s} << false;
    }

    // Bad usage and a machine without winget: exit code 2 and nothing on standard output.
    void searchRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withWinget);
        SimMachine machine(machineWith({}));
        PrivateBin bin(machine, kAllTools);
        if (!withWinget)
            bin.remove(u"winget"_s);
        prepare(machine);
        const CtlRun run = runCtl(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTolvanectl)
#include "tst_tolvanectl.moc"
