// tolvanectl's unattended runs on a simulated machine: the real executable, its output, exit
// code, list file and log file, and the command lines the simulated programs received.
#include "../state/install_fixture.h"
#include "child_processes.h"
#include "failing_disk.h"
#include "file_bytes.h"
#include "pdf_text.h"
#include "platform/duration_text.h"
#include "platform/pseudo_console_run.h"
#include "state/printable_line.h"
#include "state/system_check_texts.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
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

// Called with each line of standard output, and first with an empty one once the run has
// started.
using LineWatcher = std::function<void(const QString &line, qint64 pid)>;

// `fileLimit`: no file of the run grows beyond this many bytes (a full disk).
CtlRun runCtl(const QStringList &arguments, const LineWatcher &watch = {},
              std::chrono::milliseconds limit = 60s, std::optional<qint64> fileLimit = {})
{
    CtlRun run;
    QProcess process;
    process.setProgram(QStringLiteral(TOLVANECTL));
    process.setArguments(arguments);
#ifndef Q_OS_WIN
    process.setChildProcessModifier([fileLimit] {
        ::setpgid(0, 0);
        if (fileLimit)
            FullDisk::applyInChild(rlim_t(*fileLimit));
    });
#else
    Q_UNUSED(fileLimit);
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
    if (watch)
        watch(QString(), process.processId()); // started: no line yet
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

#ifndef Q_OS_WIN
// The machine file with a `winget list` that never ends and prints nothing (for the cases that
// end tolvanectl by a signal).
QJsonObject withHangingList(QJsonObject data)
{
    data.insert(u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s},
                                         {u"fails"_s, QJsonObject{{u"list"_s, u"hang"_s}}}});
    return data;
}
#endif

// A list file with categories of its own: {id, name, icon} and programs {id, name, category}.
void writeListFileWith(const QString &dataDir, const QList<QStringList> &categories,
                       const QList<QStringList> &programs)
{
    QJsonArray categoryArray;
    for (const QStringList &category : categories)
        categoryArray.append(QJsonObject{
            {u"id"_s, category[0]}, {u"name"_s, category[1]}, {u"icon"_s, category[2]}});
    categoryArray.append(
        QJsonObject{{u"id"_s, u"general"_s}, {u"name"_s, u"כללי"_s}, {u"icon"_s, u"folder"_s}});
    QJsonArray apps;
    for (const QStringList &program : programs)
        apps.append(QJsonObject{{u"id"_s, program[0]},
                                {u"name"_s, program[1]},
                                {u"source"_s, u"winget"_s},
                                {u"selected"_s, false},
                                {u"category"_s, program[2]}});
    QDir().mkpath(dataDir);
    QFile file(dataDir + u"/apps.json"_s);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{u"version"_s, 2},
                                         {u"catalogVersion"_s, 1},
                                         {u"categories"_s, categoryArray},
                                         {u"apps"_s, apps}})
                   .toJson());
}

QByteArray listFileBytes(const QString &dataDir)
{
    QFile file(dataDir + u"/apps.json"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
            // The limit the run had (TOLVANE_TIMINGS), not the product's.
            {ids[4], u"פסק זמן – ההתקנה לא הסתיימה תוך "_s + durationText(kTestStreamedRunLimit)},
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

    // winget's exit 0 for an install that left nothing on the computer is caught by the closing
    // rescan: a failure, in the output, the log, the list file and the exit code.
    void installReportedDoneThatInstalledNothingFails()
    {
        SimMachine machine(machineWith({{.id = u"Hollow.App"_s,
                                         .name = u"Hollow App"_s,
                                         .install = {{u"installs"_s, false}}}}));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Hollow.App"_s, u"Hollow App"_s}});
        const CtlRun run = runCtl({u"install"_s});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(installsOf(machine), QList<QStringList>{installArguments(u"Hollow.App"_s)});
        QCOMPARE(run.out.last(), u"=== סיום התקנה: 0 הצליחו, 1 נכשלו ==="_s);
        const QStringList log = messages(logFileLines(dataDir(machine)));
        QVERIFY(log.contains(
            u"נכשלה: Hollow App [Hollow.App] – winget דיווח על הצלחה, אך התוכנה לא נמצאת במחשב"_s));
        QVERIFY(listedApps(dataDir(machine))[0].toObject().value(u"selected").toBool());
        QCOMPARE(simulatedProcessesOf(machine), 0);
    }

    // In a terminal the current program's percentage is drawn under the log while it installs,
    // on both eras, and the terminal's lines are the log's.
    void aTerminalShowsTheLivePercentage_data() { addProgressEraRows(); }
    void aTerminalShowsTheLivePercentage()
    {
        QFETCH(QString, version);
        QFETCH(QString, era);
#ifdef Q_OS_WIN
        QSKIP("the pseudo-console is checked on Linux; wine's ConPTY gives no output");
#endif
        SimMachine machine(liveInstallMachine(version, era));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Live.App"_s, u"Live App"_s}});

        QStringList lines;
        QList<double> progress;
        const RunResult run = awaitTask(runStreamedInPseudoConsole(
            {.program = QStringLiteral(TOLVANECTL), .arguments = {u"install"_s}}, 60s, 1s,
            [&](const QString &line) { lines << line; },
            [&](double fraction) { progress << fraction; }));
        QCOMPARE(run.end, RunEnd::Finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(progress.size() >= 3, qPrintable(QString::number(progress.size())));
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        QCOMPARE(progress.last(), 1.0);
        QCOMPARE(withoutStamps(lines), messages(logFileLines(dataDir(machine))));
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
    // stays one line of seven fields, the name's tab and line feed shown as escapes.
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
        QVERIFY(names.contains(u"Odd\\tName\\nApp"_s));
    }

    void withoutWingetTheRunIsRefused()
    {
        SimMachine machine(machineWith({}));
        PrivateBin bin(machine, kAllTools);
        machine.removeWingetAlias();
        prepare(machine);
        const CtlRun run = runCtl({u"install"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(messages(logFileLines(dataDir(machine))).contains(u"winget לא נמצא במחשב"_s));
    }

    // A list file that cannot be read leaves the catalog in memory, not the user's list: a
    // command that works on the list says so and ends with exit code 1, doing nothing (no
    // "nothing to install" over a list that was never read). The file is kept aside.
    void aListThatCannotBeReadFailsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("install") << QStringList{u"install"_s};
        QTest::newRow("install --missing") << QStringList{u"install"_s, u"--missing"_s};
        QTest::newRow("install by id") << QStringList{u"install"_s, u"Git.Git"_s};
        QTest::newRow("uninstall") << QStringList{u"uninstall"_s, u"Git.Git"_s};
        QTest::newRow("list") << QStringList{u"list"_s};
        QTest::newRow("scan") << QStringList{u"scan"_s};
        QTest::newRow("kit export") << QStringList{u"kit"_s, u"export"_s, u"KIT"_s};
    }
    void aListThatCannotBeReadFailsTheCommand()
    {
        QFETCH(QStringList, arguments);
        SimMachine machine(machineWith({
            {.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
        }));
        prepare(machine);
        const QByteArray damaged
            = "{\"version\": 2, \"catalogVersion\": 1, \"apps\": [{\"id\": \"Mi";
        QDir().mkpath(dataDir(machine));
        QFile file(dataDir(machine) + u"/apps.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        const QString kit = machine.folder() + u"/kit.json"_s;
        arguments.replaceInStrings(u"KIT"_s, kit);

        const CtlRun run = runCtl(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.join(u'\n').contains(u"could not be read"_s),
                 qPrintable(run.err.join(u'\n')));
        QVERIFY(run.out.isEmpty() || !run.out.join(u'\n').contains(u"nothing to install"_s));
        QVERIFY(!QFile::exists(kit));
        const QList<QStringList> calls = callsOf(machine, u"winget"_s);
        QVERIFY(std::none_of(calls.cbegin(), calls.cend(), [](const QStringList &call) {
            return call.first() == u"install"_s || call.first() == u"uninstall"_s;
        }));
        const QStringList aside
            = QDir(dataDir(machine)).entryList({u"apps.json.broken-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile copy(dataDir(machine) + u'/' + aside.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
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
        programs[0].confirmed = true; // saved in the silent-settings dialog
        programs[1].name = u"AnyDesk"_s;
        writeListFile(dataDir(machine), programs);

        QStringList arguments = QStringList{u"uninstall"_s} + ids;
#ifdef Q_OS_WIN
        // Wine keeps neither the owner nor the access list that a program gives a file it makes,
        // so the confirmations' key reads back as unprotected there and nothing is confirmed:
        // the strategies are checked with the list's own command trusted instead.
        arguments << u"--trust-list-settings"_s;
#endif
        const CtlRun run = runCtl(arguments);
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
            packages.append({.id = id,
                             .name = u"Program %1"_s.arg(i),
                             .install = {{u"durationMs"_s, i == 2 ? 1000 : 0}}});
            programs.append({id, u"Program %1"_s.arg(i)});
        }
        SimMachine machine(machineWith(packages));
        prepare(machine);
        writeListFile(dataDir(machine), programs);

        bool sent = false;
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &line, qint64 pid) {
            // Once winget runs (its own first line: it is in a process group of its own by
            // then) and has a second of work ahead of it, however slow its start was.
            if (!sent && message(line).startsWith(u"   Found Program 2 [Program2.App]"_s)) {
                sent = true;
                ::kill(-pid_t(pid), SIGINT);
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
            {.id = u"Hang.App"_s, .name = u"Hang App"_s, .install = {{u"hang"_s, true}}},
        }));
        prepare(machine, u"streamedRunLimit=60000"_s);
        writeListFile(dataDir(machine),
                      {{u"Done.App"_s, u"Done App"_s}, {u"Hang.App"_s, u"Hang App"_s}});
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
        // Far below the run's 60 s limit: the second interrupt ended it.
        QVERIFY2(sinceInterrupt.elapsed() < 20'000, "the run should end at once");
        QTRY_COMPARE(simulatedProcessesOf(machine), 0); // the hanging winget was killed
        // Saved: the program installed before the interrupt is no longer ticked.
        const QJsonArray saved = listedApps(dataDir(machine));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].toObject().value(u"selected").toBool(), false);
        QCOMPARE(saved[1].toObject().value(u"selected").toBool(), true);
    }

    // SIGTERM and SIGHUP (a kill, a closed terminal) end the run as a second Ctrl+C does: the
    // running winget is killed, the list is saved, the exit code is 1.
    void terminationEndsTheRunAtOnce_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationEndsTheRunAtOnce()
    {
        QFETCH(int, signal);
        SimMachine machine(machineWith({
            {.id = u"Done.App"_s, .name = u"Done App"_s},
            {.id = u"Hang.App"_s, .name = u"Hang App"_s, .install = {{u"hang"_s, true}}},
        }));
        prepare(machine, u"streamedRunLimit=60000"_s);
        writeListFile(dataDir(machine),
                      {{u"Done.App"_s, u"Done App"_s}, {u"Hang.App"_s, u"Hang App"_s}});
        bool sent = false;
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &line, qint64 pid) {
            if (!sent && message(line) == u"מתקין: Hang App [Hang.App] ממקור winget"_s) {
                sent = true;
                // To tolvanectl alone, as kill(1) sends it; not to its whole group.
                QTimer::singleShot(300ms, [pid, signal] { ::kill(pid_t(pid), signal); });
            }
        });
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
        const QJsonArray saved = listedApps(dataDir(machine));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].toObject().value(u"selected").toBool(), false);
    }

#ifdef Q_OS_LINUX
    // Killed outright, so that nothing of tolvanectl's own runs: a winget that prints nothing
    // (as 1.29 into a pipe) dies with it rather than running on alone.
    void aKilledRunTakesWingetWithIt()
    {
        SimMachine machine(withHangingList(machineWith({})));
        prepare(machine);
        bool sent = false;
        qint64 ctl = 0;
        QTimer poll;
        poll.start(20ms);
        connect(&poll, &QTimer::timeout, this, [&] {
            const QList<QStringList> calls = callsOf(machine, u"winget"_s);
            const bool listRuns = std::any_of(calls.cbegin(), calls.cend(), [](const auto &call) {
                return call.value(0) == u"list"_s;
            });
            if (sent || ctl == 0 || !listRuns)
                return;
            sent = true;
            ::kill(pid_t(ctl), SIGKILL);
        });
        const CtlRun run = runCtl({u"scan"_s}, [&](const QString &, qint64 pid) { ctl = pid; });
        poll.stop();
        QVERIFY(sent);
        QCOMPARE(run.exitCode, -1);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }
#endif

#ifdef Q_OS_LINUX
    // Killed outright in the middle of a queue: what had finished by then is in the list file
    // (no longer ticked) and in the run's record, which says it was cut short; the next start
    // says so, and the report of that record says it too.
    void aRunKilledMidQueueKeepsWhatFinished()
    {
        SimMachine machine(machineWith({
            {.id = u"First.App"_s, .name = u"First App"_s},
            {.id = u"Slow.App"_s, .name = u"Slow App"_s, .install = {{u"hang"_s, true}}},
        }));
        prepare(machine, u"streamedRunLimit=60000"_s);
        writeListFile(dataDir(machine),
                      {{u"First.App"_s, u"First App"_s}, {u"Slow.App"_s, u"Slow App"_s}});
        const QString recordFile = dataDir(machine) + u"/last-run.json"_s;
        const auto firstFinished = [&] {
            QFile file(recordFile);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QJsonArray rows
                = QJsonDocument::fromJson(file.readAll()).object().value(u"programs").toArray();
            return rows.at(0).toObject().value(u"outcome").toString() == u"unchecked"_s;
        };
        bool sent = false;
        qint64 ctl = 0;
        QTimer poll;
        poll.start(20ms);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (sent || ctl == 0 || !firstFinished())
                return;
            sent = true;
            ::kill(pid_t(ctl), SIGKILL);
        });
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &, qint64 pid) { ctl = pid; });
        poll.stop();
        QVERIFY(sent);
        QCOMPARE(run.exitCode, -1);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);

        const QJsonArray saved = listedApps(dataDir(machine));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].toObject().value(u"selected").toBool(), false);
        QCOMPARE(saved[1].toObject().value(u"selected").toBool(), true);
        QFile file(recordFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(record.value(u"inProgress"_s).toBool(), true);
        const QJsonArray rows = record.value(u"programs"_s).toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value(u"result"_s).toString(), u"הותקנה בהצלחה"_s);
        QCOMPARE(rows[1].toObject().value(u"outcome"_s).toString(), u"unfinished"_s);

        // The next start notes it; the record stays for its report.
        const CtlRun next = runCtl({u"list"_s});
        QCOMPARE(next.exitCode, 0);
        const QStringList noted = withoutStamps(next.err).filter(u"נקטע לפני סיומו"_s);
        QCOMPARE(noted.size(), 1);
        QVERIFY2(noted.first().startsWith(u"התור הקודם, שהחל ב-"_s), qPrintable(noted.first()));
        QVERIFY(messages(logFileLines(dataDir(machine))).contains(noted.first()));
        QTemporaryDir out;
        const QString html = out.filePath(u"report.html"_s);
        QCOMPARE(runCtl({u"report"_s, u"--html"_s, html}).exitCode, 0);
        QFile report(html);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(report.readAll());
        QVERIFY(page.contains(u"התור נקטע לפני סיומו"_s));
        QVERIFY(page.contains(u"הותקנה, לא נבדקה"_s));
        QVERIFY(page.contains(u"לא הותקנה (התור נקטע): "_s));
    }
#endif

    // One process at a time per list: a second one names the holder and exits 2, touching
    // nothing.
    void aHeldListIsRefused()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        AppState holder(shortTimings());
        awaitTask(holder.init());
        const QByteArray before = [&] {
            QFile file(holder.listFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        for (const QString &command : {u"list"_s, u"scan"_s, u"install"_s}) {
            const CtlRun run = runCtl({command});
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(
                run.err.join(u'\n').contains(QString::number(QCoreApplication::applicationPid())),
                qPrintable(run.err.join(u'\n')));
        }
        QFile file(holder.listFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A save that failed is no success: exit code 1, no temporary file left.
    void aFailedSaveFailsTheRun()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        const CtlRun run = runCtl({u"list"_s}, {}, 60s, 8192); // the catalog list is ~30 kB
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.join(u'\n').contains(u"שגיאה בשמירת הרשימה: "_s));
        QCOMPARE(QDir(dataDir(machine)).entryList({u"apps.json*"_s}, QDir::Files), QStringList());
    }

    // A scan whose winget runs crashed is not "nothing is installed": the states stay unknown
    // and the exit code is 1.
    void aFailedScanFailsTheRun()
    {
        QJsonObject data = machineWith({
            {.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
        });
        data.insert(u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s},
                                             {u"fails"_s, QJsonObject{{u"list"_s, u"crash"_s},
                                                                      {u"export"_s, u"crash"_s}}}});
        SimMachine machine(data);
        prepare(machine);
        const CtlRun run = runCtl({u"scan"_s});
        QCOMPARE(run.exitCode, 1);
        int unknown = 0;
        for (const QString &line : run.out) {
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.value(5), u"unknown"_s);
            ++unknown;
        }
        QCOMPARE(unknown, 160);
        QVERIFY(withoutStamps(run.err).join(u'\n').contains(u"שגיאה בסריקה: "_s));
    }

    // A scan cut short leaves no export file behind.
    void aCutScanLeavesNoExportFile()
    {
        QJsonObject data = machineWith({
            {.id = u"Git.Git"_s,
             .name = u"Git"_s,
             .installedVersion = u"2.47.1"_s,
             .available = u"2.47.1"_s},
        });
        SimMachine machine(withHangingList(data));
        prepare(machine);
        const QString temporary = machine.folder() + u"/tmp"_s;
        QVERIFY(QDir().mkpath(temporary));
        machine.setEnv("TMPDIR", temporary);
        const auto exportFiles = [&] {
            return QDir(temporary).entryList({u"tolvane_export_*"_s}, QDir::Files);
        };
        bool sent = false;
        qint64 ctl = 0;
        QTimer poll;
        poll.start(20ms);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (sent || ctl == 0 || exportFiles().isEmpty())
                return;
            sent = true; // the export run is done, the list run hangs: the file is there
            ::kill(pid_t(ctl), SIGTERM);
        });
        const CtlRun run = runCtl({u"scan"_s}, [&](const QString &, qint64 pid) { ctl = pid; });
        poll.stop();
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
        QCOMPARE(exportFiles(), QStringList());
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

    // tolvanectl doctor: every check with its verdict, as JSON for scripts; exit code 0 when
    // nothing failed, 1 when something did. A failing source's repair is named, and run only
    // with --repair.
    void doctor_data()
    {
        QTest::addColumn<QJsonObject>("winget");
        QTest::addColumn<QStringList>("failed");
        const QJsonObject good{{u"version"_s, u"1.9.25200"_s}};
        QJsonObject broken = good;
        broken[u"sourceError"_s] = u"0x8A15000F"_s;
        QTest::newRow("a good machine") << good << QStringList();
        QTest::newRow("a failing source") << broken << QStringList{u"sources"_s};
    }
    void doctor()
    {
        QFETCH(QJsonObject, winget);
        QFETCH(QStringList, failed);
        QJsonObject data = machineWith({});
        data[u"winget"_s] = winget;
        SimMachine machine(data);
        prepare(machine, shortTimingsText() + u",treeCheckLimit=3000"_s);
        const CtlRun run = runCtl({u"doctor"_s, u"--json"_s});
        const QJsonObject printed = QJsonDocument::fromJson(run.out.join(u'\n').toUtf8()).object();
#ifndef Q_OS_WIN // under wine two checks fail, see below
        QCOMPARE(run.exitCode, failed.isEmpty() ? 0 : 1);
        QCOMPARE(printed[u"passed"_s].toBool(), failed.isEmpty());
#endif
        QStringList ids;
        QStringList notPassed;
        for (const QJsonValue &check : printed[u"checks"_s].toArray()) {
            ids << check[u"id"_s].toString();
            QVERIFY(!check[u"verdict"_s].toString().isEmpty());
            if (check[u"outcome"_s] != u"passed"_s)
                notPassed << check[u"id"_s].toString();
            if (check[u"id"_s] == u"sources"_s) {
                QCOMPARE(check[u"repair"_s], failed.isEmpty()
                                                 ? QJsonValue()
                                                 : QJsonValue(u"winget source reset --force"_s));
            }
        }
        QCOMPARE(ids, (QStringList{u"elevation"_s, u"winget"_s, u"sources"_s, u"pseudo-console"_s,
                                   u"unelevated-run"_s, u"process-tree"_s, u"data-folder"_s,
                                   u"disk"_s}));
        // The disk of the test machine may be full enough to warn; nothing else may.
        notPassed.removeAll(u"disk"_s);
#ifdef Q_OS_WIN
        // Under wine, which the Windows tests run in here, a ConPTY gives the child no console
        // output and the offscreen session has no desktop shell: those two checks fail there.
        notPassed.removeAll(u"pseudo-console"_s);
        notPassed.removeAll(u"unelevated-run"_s);
#endif
        QCOMPARE(notPassed, failed);
        for (const QStringList &call : callsOf(machine, u"winget"_s))
            QVERIFY(!call.contains(u"reset"_s));
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
        if (failed.isEmpty())
            return;

        // Asked to, the repair runs and the check passes again.
        const CtlRun repaired = runCtl({u"doctor"_s, u"--repair"_s});
#ifndef Q_OS_WIN
        QCOMPARE(repaired.exitCode, 0);
#endif
        QVERIFY(repaired.out.contains(system_check_texts::sourcesReset));
        QVERIFY(callsOf(machine, u"winget"_s)
                    .contains(QStringList{u"source"_s, u"reset"_s, u"--force"_s}));
        QVERIFY(repaired.out.contains(system_check_texts::passed + u"\t"_s
                                      + system_check_texts::sourcesTitle + u": "_s
                                      + system_check_texts::sourcesAnswer));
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
            machine.removeWingetAlias();
        prepare(machine);
        const CtlRun run = runCtl(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }

    // No source answered (winget crashed, or ran past the search limit): no empty results
    // that read as "nothing found", but exit code 1 and the reason.
    void searchWithoutAnySourceAnsweringFails_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("failure");
        QTest::newRow("both sources crash") << QStringList{u"search"_s, u"vlc"_s} << u"crash"_s;
        QTest::newRow("the one source runs past its limit")
            << QStringList{u"search"_s, u"vlc"_s, u"--source"_s, u"winget"_s} << u"hang"_s;
    }
    void searchWithoutAnySourceAnsweringFails()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, failure);
#ifdef Q_OS_WIN
        // A crash on Windows is an exit code, and a search that ends with an error code and no
        // table is still taken as winget's answer there.
        if (failure == u"crash"_s)
            QSKIP("a crash is an exit code on Windows");
#endif
        QJsonObject data = machineWith(
            {{.id = u"VideoLAN.VLC"_s, .name = u"VLC media player"_s, .available = u"3.0.21"_s}});
        data.insert(u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s},
                                             {u"fails"_s, QJsonObject{{u"search"_s, failure}}}});
        SimMachine machine(data);
        prepare(machine, shortTimingsText() + u",searchLimit=2000"_s);
        const CtlRun run = runCtl(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.join(u'\n').contains(u"no source could be searched"_s),
                 qPrintable(run.err.join(u'\n')));
        QVERIFY(withoutStamps(run.err).join(u'\n').contains(u"שגיאת חיפוש ב-winget: "_s));
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }

#ifndef Q_OS_WIN
    // A kit whose additions could not be saved did not reach the list: exit code 1.
    void kitImportWhoseSaveFailedFails()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Mine.App"_s, u"Mine App"_s}});
        QJsonArray packages;
        for (int i = 0; i < 120; ++i) {
            const QString id = u"Vendor.Program%1"_s.arg(i);
            packages.append(QJsonObject{{u"PackageIdentifier"_s, id}});
        }
        QJsonObject source;
        source.insert(u"SourceDetails"_s, QJsonObject{{u"Name"_s, u"winget"_s}});
        source.insert(u"Packages"_s, packages);
        QJsonObject kitFile;
        kitFile.insert(u"Sources"_s, QJsonArray{source});
        const QString kit = machine.folder() + u"/kit.json"_s;
        QFile out(kit);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(kitFile).toJson());
        out.close();

        // The list with 120 more programs is far beyond 8 kB; the list before is well below.
        const CtlRun run = runCtl({u"kit"_s, u"import"_s, kit}, {}, 60s, 8192);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.join(u'\n').contains(u"could not be saved"_s),
                 qPrintable(run.err.join(u'\n')));
        QCOMPARE(listedApps(dataDir(machine)).size(), 1); // as start-up wrote it, no more
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }
#endif

    // A kit carried from one machine to the next: one category exported, imported on a fresh
    // list with its category, then installed with --missing where some are on the machine
    // already (only the others run). The same in winget's format, and the refusals.
    void kitCarriedToAnotherMachineInstallsWhatIsMissing()
    {
        QTemporaryDir carried;
        const QString kit = carried.filePath(u"dev-kit.json"_s);
        {
            SimMachine first(machineWith({}));
            prepare(first);
            writeListFileWith(
                dataDir(first),
                {{u"dev"_s, u"פיתוח"_s, u"code"_s}, {u"media"_s, u"מדיה"_s, u"video"_s}},
                {{u"Git.Git"_s, u"Git"_s, u"dev"_s},
                 {u"Python.Python.3.12"_s, u"Python 3.12"_s, u"dev"_s},
                 {u"VideoLAN.VLC"_s, u"VLC"_s, u"media"_s},
                 {u"Neovim.Neovim"_s, u"Neovim"_s, u"dev"_s}});
            const CtlRun exported = runCtl({u"kit"_s, u"export"_s, kit, u"--category"_s, u"dev"_s});
            QCOMPARE(exported.exitCode, 0);
            QCOMPARE(exported.out, QStringList{u"exported\t3\t"_s + kit});
            QCOMPARE(runCtl({u"kit"_s, u"export"_s, kit, u"--category"_s, u"games"_s}).exitCode, 2);
            QCOMPARE(runCtl({u"kit"_s, u"export"_s, kit, u"--ticked"_s, u"--category"_s, u"dev"_s})
                         .exitCode,
                     2);
        }

        SimMachine second(machineWith({
            {.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
            {.id = u"Python.Python.3.12"_s, .name = u"Python 3.12"_s, .available = u"3.12.8"_s},
            {.id = u"Neovim.Neovim"_s, .name = u"Neovim"_s, .available = u"0.10.2"_s},
        }));
        prepare(second);
        writeListFile(dataDir(second), {});
        const CtlRun imported = runCtl({u"kit"_s, u"import"_s, kit, u"--tick"_s});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.out,
                 (QStringList{u"added\tGit.Git\twinget\tGit\tdev"_s,
                              u"added\tPython.Python.3.12\twinget\tPython 3.12\tdev"_s,
                              u"added\tNeovim.Neovim\twinget\tNeovim\tdev"_s}));
        const QStringList log = messages(logFileLines(dataDir(second)));
        QVERIFY(log.contains(u"נוספה קטגוריה: פיתוח"_s));
        QVERIFY(log.contains(u"ייבוא ערכה מ-"_s + kit
                             + u": נוספו 3 תוכנות, דולגו 0, נוצרו 1 קטגוריות"_s));
        QCOMPARE(listedApps(dataDir(second)).size(), 3);

        second.clearCalls();
        const CtlRun install = runCtl({u"install"_s, u"--missing"_s});
        QCOMPARE(install.exitCode, 0);
        QCOMPARE(installsOf(second), (QList<QStringList>{installArguments(u"Python.Python.3.12"_s),
                                                         installArguments(u"Neovim.Neovim"_s)}));
        QVERIFY(messages(logFileLines(dataDir(second)))
                    .contains(u"כבר מותקנת, לא תותקן: Git [Git.Git]"_s));
        QCOMPARE(install.out.last(), u"=== סיום התקנה: 2 הצליחו, 0 נכשלו ==="_s);
        // Run again on the finished machine: nothing is left to install.
        second.clearCalls();
        const CtlRun again = runCtl({u"install"_s, u"--missing"_s, u"git.git"_s});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(installsOf(second).isEmpty());

        // winget's format: what winget import reads; read back into the list, all are there.
        const QString wingetKit = carried.filePath(u"winget-kit.json"_s);
        QCOMPARE(runCtl({u"kit"_s, u"export"_s, wingetKit, u"--format"_s, u"winget"_s}).exitCode,
                 0);
        QFile file(wingetKit);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(exported.value(u"WinGetVersion").toString(), u"1.9.25200"_s);
        QStringList ids;
        for (const QJsonValue &package :
             exported.value(u"Sources").toArray().at(0).toObject().value(u"Packages").toArray())
            ids.append(package.toObject().value(u"PackageIdentifier").toString());
        QCOMPARE(ids, (QStringList{u"Git.Git"_s, u"Python.Python.3.12"_s, u"Neovim.Neovim"_s}));
        const CtlRun back = runCtl({u"kit"_s, u"import"_s, wingetKit});
        QCOMPARE(back.exitCode, 0);
        QCOMPARE(back.out.size(), 3);
        for (const QString &line : back.out)
            QVERIFY2(line.startsWith(u"skipped\t"_s) && line.endsWith(u"\twinget\tin-list"_s),
                     qPrintable(line));

        // A damaged file is refused and changes nothing; bad usage is 2.
        const QByteArray before = listFileBytes(dataDir(second));
        const QString damaged = carried.filePath(u"damaged.json"_s);
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("{\"kitVersion\": 1, \"apps\": [");
        out.close();
        const CtlRun refused = runCtl({u"kit"_s, u"import"_s, damaged});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.join(u'\n').contains(u"refused"_s));
        QCOMPARE(listFileBytes(dataDir(second)), before);
        QCOMPARE(runCtl({u"kit"_s, u"import"_s}).exitCode, 2);
        QCOMPARE(runCtl({u"kit"_s, u"import"_s, kit, u"--category"_s, u"games"_s}).exitCode, 2);
        QCOMPARE(runCtl({u"kit"_s, u"unpack"_s}).exitCode, 2);
        QTRY_COMPARE(simulatedProcessesOf(second), 0);
    }

    // A kit that brings in its own uninstall command (as anyone may write one): the import
    // lists it, escaped, and the removal run as administrator leaves it out, until it is run
    // with --trust-list-settings.
    void aKitsUninstallCommandRunsOnlyWhenTrusted()
    {
        SimMachine machine(uninstallMachine());
        prepare(machine);
        writeListFile(dataDir(machine), {});
        const QString custom = u"\""_s + machine.driveRoot() + u"/C/Custom/remove.exe\" --purge"_s;
        QTemporaryDir carried;
        const QString kit = carried.filePath(u"kit.json"_s);
        QFile file(kit);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QJsonObject program{
            {u"id"_s, u"Custom.Tool"_s},     {u"name"_s, u"Custom Tool"_s},
            {u"source"_s, u"winget"_s},      {u"installArgs"_s, u"--x\t--y"_s},
            {u"uninstallCommand"_s, custom}, {u"category"_s, u"general"_s}};
        file.write(QJsonDocument(QJsonObject{{u"kitVersion"_s, 1},
                                             {u"categories"_s, QJsonArray{}},
                                             {u"apps"_s, QJsonArray{program}}})
                       .toJson());
        file.close();

        const CtlRun imported = runCtl({u"kit"_s, u"import"_s, kit});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.out,
                 (QStringList{u"added\tCustom.Tool\twinget\tCustom Tool\tgeneral"_s,
                              u"unconfirmed\tCustom.Tool\twinget\tinstallArgs\t\"--x\\t--y\""_s,
                              u"unconfirmed\tCustom.Tool\twinget\tuninstallCommand\t"_s + custom}));

        const CtlRun untrusted = runCtl({u"uninstall"_s, u"Custom.Tool"_s});
        QCOMPARE(untrusted.exitCode, 1); // none of the other ways removes it
        QVERIFY(!callsOf(machine, u"remove.exe"_s).contains(QStringList{u"--purge"_s}));
        QVERIFY(messages(untrusted.out)
                    .contains(u"   הגדרות שלא אושרו ב-Tolvane לא בשימוש: uninstallCommand "
                              u"(לאישור: הגדרות התוכנה ← \"שמור\")"_s));

        const CtlRun trusted
            = runCtl({u"uninstall"_s, u"--trust-list-settings"_s, u"Custom.Tool"_s});
        QCOMPARE(trusted.exitCode, 0);
        QVERIFY(callsOf(machine, u"remove.exe"_s).contains(QStringList{u"--purge"_s}));
        QVERIFY(messages(trusted.out)
                    .contains(u"   הגדרות שלא אושרו ב-Tolvane בשימוש בכל זאת "
                              u"(--trust-list-settings): uninstallCommand"_s));
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }

#ifndef Q_OS_WIN
    // A run with every outcome — done, verified after a failure code, failed, restart required,
    // skipped after a stop (a Ctrl+C, hence POSIX only) — and the report it leaves beside the
    // log; then the report of that run written again by `tolvanectl report`, as HTML and PDF,
    // each with every row.
    void runWithEveryOutcomeLeavesAHandOverReport()
    {
        SimMachine machine(machineWith({
            {.id = u"Success.App"_s, .name = u"Success App"_s},
            {.id = u"Generic.App"_s,
             .name = u"Generic App"_s,
             .install = {{u"installerExitCode"_s, 1603}, {u"installs"_s, true}}},
            {.id = u"Broken.App"_s,
             .name = u"Broken App"_s,
             .install = {{u"installerExitCode"_s, 1603}}},
            {.id = u"Restart.App"_s,
             .name = u"Restart App"_s,
             .install = {{u"installerExitCode"_s, 3010}}},
            {.id = u"Slow.App"_s,
             .name = u"Slow App"_s,
             .install = {{u"durationMs"_s, 1000}}},
            {.id = u"Later.App"_s, .name = u"Later App"_s},
        }));
        prepare(machine);
        machine.setEnv("COMPUTERNAME", u"LAB-PC-07"_s);
        machine.setEnv("USERNAME", u"technician"_s);
        const QStringList ids = {u"Success.App"_s, u"Generic.App"_s, u"Broken.App"_s,
                                 u"Restart.App"_s, u"Slow.App"_s,    u"Later.App"_s};
        QList<ListedProgram> programs;
        for (const QString &id : ids)
            programs.append({id, id.section(u'.', 0, 0) + u" App"_s});
        writeListFile(dataDir(machine), programs);

        bool sent = false;
        const CtlRun run = runCtl({u"install"_s}, [&](const QString &line, qint64 pid) {
            // Once winget runs (its own first line: it is in a process group of its own by
            // then) and has a second of work ahead of it, however slow its start was.
            if (!sent && message(line).startsWith(u"   Found Slow App [Slow.App]"_s)) {
                sent = true;
                ::kill(-pid_t(pid), SIGINT);
            }
        });
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.last(), u"=== סיום התקנה: 4 הצליחו, 1 נכשלו, 1 דורשות הפעלה מחדש ==="_s);
        const QStringList log = messages(logFileLines(dataDir(machine)));
        const qsizetype summary = log.indexOf(run.out.last());
        QVERIFY(summary > 0);
        QCOMPARE(log.value(summary + 1),
                 u"נדרשת הפעלה מחדש של המחשב כדי להשלים את ההתקנה של 1 תוכנות"_s);

        // The report of the run, beside the log, named by the computer and the date.
        QString saved;
        for (const QString &line : log) {
            if (line.startsWith(u"דוח מסירה נשמר: "_s))
                saved = line.mid(16);
        }
        QVERIFY2(saved.startsWith(dataDir(machine) + u"/tolvane-report-LAB-PC-07-"_s),
                 qPrintable(saved));
        QVERIFY(saved.endsWith(u".html"_s));
        QFile savedHtml(saved);
        QVERIFY(savedHtml.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(savedHtml.readAll());
        for (const QString &id : ids)
            QVERIFY2(html.contains(u"\u2066"_s + id + u"\u2069"_s), qPrintable(id));
        for (const QString &outcome : {u"הצליחה (אומתה אחרי קוד כישלון)"_s, u"נכשלה"_s, u"דולגה"_s,
                                       u"נדרשת"_s, u"technician"_s})
            QVERIFY2(html.contains(outcome), qPrintable(outcome));
        QVERIFY(html.contains(u"4 הצליחו, 1 נכשלו, 1 דולגו, 1 דורשות הפעלה מחדש"_s));

        // Written again after the run ended, in both forms.
        QTemporaryDir out;
        const QString htmlFile = out.filePath(u"report.html"_s);
        const QString pdfFile = qEnvironmentVariableIsSet("TOLVANE_KEEP_REPORT")
                                    ? qEnvironmentVariable("TOLVANE_KEEP_REPORT")
                                    : out.filePath(u"report.pdf"_s);
        const CtlRun report = runCtl({u"report"_s, u"--html"_s, htmlFile, u"--pdf"_s, pdfFile});
        QCOMPARE(report.exitCode, 0);
        QFile written(htmlFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), html);
        const QString pdf = pdfText(pdfFile);
        for (const QString &id : ids)
            QVERIFY2(pdf.contains(id), qPrintable(id));
        QVERIFY(pdf.contains(u"LAB-PC-07"_s));
        QVERIFY(withoutStamps(report.out).contains(u"דוח מסירה נשמר: "_s + pdfFile));

        // Without files named: both forms beside the log, where the run's HTML already was.
        QFile::remove(saved);
        QCOMPARE(runCtl({u"report"_s}).exitCode, 0);
        QVERIFY(QFile::exists(saved));
        QVERIFY(QFile::exists(saved.chopped(4) + u"pdf"_s));
        QCOMPARE(runCtl({u"report"_s, u"--pdf"_s}).exitCode, 2);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }
#endif

#ifndef Q_OS_WIN
    // A file that a full disk keeps from being written is not called written: the earlier file
    // stays byte for byte, the system's reason is printed, the exit code is 1. The log file,
    // which cannot take its lines either, is named once on standard error.
    void aWriteThatFailsKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE: the file written
        QTest::newRow("report, HTML") << QStringList{u"report"_s, u"--html"_s, u"FILE"_s};
        QTest::newRow("report, PDF") << QStringList{u"report"_s, u"--pdf"_s, u"FILE"_s};
        QTest::newRow("kit export") << QStringList{u"kit"_s, u"export"_s, u"FILE"_s};
        QTest::newRow("kit export, winget's format")
            << QStringList{u"kit"_s, u"export"_s, u"FILE"_s, u"--format"_s, u"winget"_s};
    }
    void aWriteThatFailsKeepsTheEarlierFile()
    {
        QFETCH(QStringList, arguments);
        SimMachine machine(machineWith({{.id = u"Git.Git"_s, .name = u"Git"_s}}));
        prepare(machine);
        writeListFile(dataDir(machine), {{u"Git.Git"_s, u"Git"_s}});
        const RunRecord ran{.mode = u"install"_s,
                            .started = QDateTime(QDate(2026, 12, 17), QTime(9, 0)),
                            .ended = QDateTime(QDate(2026, 12, 17), QTime(9, 1)),
                            .computer = u"LAB-PC-07"_s,
                            .rows = {{.name = u"Git"_s, .id = u"Git.Git"_s}}};
        writeFile(dataDir(machine) + u"/last-run.json"_s, ran.toJsonText());
        const QString folder = machine.folder() + u"/handed-over"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u"/LAB-PC-07"_s;
        const QByteArray earlier = "the earlier file, which must stay\n";
        writeFile(file, earlier);
        arguments.replace(arguments.indexOf(u"FILE"_s), file);

        const CtlRun run = runCtl(arguments, {}, 60s, 16);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readFile(file), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"LAB-PC-07"_s});
        const QString said = (run.out + run.err).join(u'\n');
        QVERIFY2(said.contains(file + u": cannot write the temporary file: "_s
                               + qt_error_string(EFBIG) + u" – הקובץ הקודם נשמר כפי שהיה"_s),
                 qPrintable(said));
        QVERIFY(!said.contains(u"דוח מסירה נשמר"_s));
        QVERIFY(!said.contains(u"ייצוא ערכה: "_s));
        QCOMPARE(run.err.filter(u"tolvanectl: the log file cannot be written ("_s).size(), 1);
    }

    // tolvane.lock goes with the process that held it: after a command that ended by itself,
    // and after one ended at once by SIGTERM (whose state is never destroyed).
    void theLockFileGoesWithTheProcess()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        const QString lock = dataDir(machine) + u"/tolvane.lock"_s;
        QCOMPARE(runCtl({u"list"_s}).exitCode, 0);
        QVERIFY(QFile::exists(dataDir(machine) + u"/apps.json"_s));
        QVERIFY(!QFile::exists(lock));

        SimMachine hanging(withHangingList(machineWith({})));
        prepare(hanging);
        const QString heldLock = dataDir(hanging) + u"/tolvane.lock"_s;
        qint64 ctl = 0;
        bool sent = false;
        QTimer poll;
        poll.start(20ms);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (sent || ctl == 0 || !QFile::exists(heldLock))
                return;
            sent = true;
            QTimer::singleShot(300ms, [pid = ctl] { ::kill(pid_t(pid), SIGTERM); });
        });
        const CtlRun run = runCtl({u"scan"_s}, [&](const QString &, qint64 pid) { ctl = pid; });
        poll.stop();
        QVERIFY(sent);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFile::exists(heldLock));
        QTRY_COMPARE(simulatedProcessesOf(hanging), 0);
    }
#endif

    // Names and output that carry control characters reach no terminal raw and forge no line:
    // `list` prints one line a program, an install's log (its output and the file) one line a
    // message, each control character shown as an escape, a 1 MB name cut with a mark.
    void hostileNamesAreShownEscaped()
    {
        const QString forging = u"Evil\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה"_s;
        const QString terminal = u"Title\x1b]0;pwned\x07\x1b[2J"_s + QChar(u'\0') + u"end"_s;
        const QString huge(1 << 20, u'n');
        SimMachine machine(machineWith({{.id = u"Evil.Forger"_s, .name = forging},
                                        {.id = u"Evil.Terminal"_s, .name = terminal},
                                        {.id = u"Evil.Huge"_s, .name = huge}}));
        prepare(machine);
        writeListFile(
            dataDir(machine),
            {{u"Evil.Forger"_s, forging}, {u"Evil.Terminal"_s, terminal}, {u"Evil.Huge"_s, huge}});
        const auto printable = [](const QStringList &lines) {
            for (const QString &line : lines) {
                if (line.size() > 2 * kPrintableLineLimit) // one long field, the rest short
                    return false;
                for (const QChar c : line) {
                    if ((c < u' ' && c != u'\t') || c == QChar(0x7F))
                        return false;
                }
            }
            return true;
        };

        const CtlRun list = runCtl({u"list"_s});
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.out.size() == 3, qPrintable(list.out.join(u'\n').left(3000)));
        QVERIFY(printable(list.out) && printable(list.err));
        for (const QString &line : list.out)
            QVERIFY2(line.split(u'\t').size() == 7, qPrintable(line.left(300)));
        QCOMPARE(list.out[0].split(u'\t')[2],
                 u"Evil\\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה"_s);
        QCOMPARE(list.out[1].split(u'\t')[2], u"Title\\x1b]0;pwned\\x07\\x1b[2J\\x00end"_s);
        QVERIFY(list.out[2].split(u'\t')[2].endsWith(u"… (נחתך)"_s));

        // The simulated winget prints the names too ("Found {name} [id]").
        const CtlRun install
            = runCtl({u"install"_s, u"Evil.Forger"_s, u"Evil.Terminal"_s, u"Evil.Huge"_s});
        QCOMPARE(install.exitCode, 0);
        QVERIFY(printable(install.out) && printable(install.err));
        const QByteArray file = readFile(dataDir(machine) + u"/install-log.txt"_s);
        for (const char control : {'\x1b', '\x07', '\0', '\r'})
            QVERIFY(!file.contains(control));
        const QStringList log = logFileLines(dataDir(machine));
        QVERIFY(printable(log));
        QVERIFY(log.filter(u"[2026-12-17 10:00:00]"_s).size() > 0);
        for (const QString &line : log)
            QVERIFY2(!line.startsWith(u"[2026-12-17 10:00:00]"_s), qPrintable(line));
        QCOMPARE(messages(log).filter(QRegularExpression(u"^מתקין: "_s)).size(), 3);
        QTRY_COMPARE(simulatedProcessesOf(machine), 0);
    }

    void reportWithoutARunIsRefused()
    {
        SimMachine machine(machineWith({}));
        prepare(machine);
        const CtlRun run = runCtl({u"report"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.join(u'\n').contains(u"no queue run has been recorded yet"_s));
    }
};

QTEST_GUILESS_MAIN(TestTolvanectl)
#include "tst_tolvanectl.moc"
