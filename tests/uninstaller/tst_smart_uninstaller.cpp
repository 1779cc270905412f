/*
 * Tests SmartUninstaller's chain of removal strategies on a simulated machine: the user's custom
 * command, AnyDesk's own switch, the registry strategies (quiet string, Inno, Windows Installer),
 * winget's uninstall, then NSIS after winget, with one time limit for the whole chain. Each test
 * writes a package as JSON, runs remove(), and then checks the exit code, the logged lines, the
 * programs started as reported by attempts(), and whether the package is still installed. remove()
 * clears the recorded calls after winget is located, so attempts() and readTheRegistry() see only
 * the removal's calls. Timings are shortened so that waits for a program to go and killed runs
 * stay within seconds.
 */
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "uninstaller/smart_uninstaller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

#ifdef Q_OS_WIN
// The Windows tests run under wine here, whose offscreen session has no desktop shell to take
// the user's token from.
constexpr char kNoShellUnderWine[]
    = "an unelevated start is checked on Linux; wine's offscreen session has no shell";
#endif

// Short times: an interactive uninstaller is killed after 2 s, and a strategy waits at most
// 0.6 or 1 s for the program to go, checking every 50 ms.
Timings shortTimings()
{
    // Fields that are not named keep Timings' defaults, including uninstallChainLimit, which only
    // chainStopsAtItsLimit sets.
    return {.streamedRunLimit = 2s,
            .drain = 100ms,
            .installedCheckLimit = 5s,
            .gonePollInterval = 50ms,
            .goneWaitCustom = 600ms,
            .goneWaitRegistry = 1s,
            .goneWaitWinget = 600ms};
}

// One installed package of a machine file, written as JSON members ("arp", "files",
// "uninstall", …) after its id and names. In the members ' stands for a double quote inside a
// JSON text (moc cannot read \" inside a raw string).
QJsonObject package(const QString &id, const QString &name, const char *members = "")
{
    // %1 is the id, %2 the name (used for both "name" and the installed name), and %3 the members
    // after each ' has been turned into \". For example, "installLocation":
    // "'C:\\Apps\\AnyDesk\\'" becomes a value that holds its own double quotes. Each package is
    // installed at 1.0, with 2.0 available.
    const QString text
        = u"{\"id\":\"%1\",\"name\":\"%2\",\"source\":\"winget\",\"available\":\"2.0\","
          u"\"installed\":{\"version\":\"1.0\",\"name\":\"%2\"}%3}"_s.arg(
              id, name, QString::fromUtf8(members).replace(u'\'', u"\\\""_s));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    // A fixture that is not valid JSON stops the whole run with qFatal, instead of passing on an
    // empty object.
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture: %s", qPrintable(error.errorString()));
    return object;
}

QJsonObject machineWith(const QList<QJsonObject> &packages, const QJsonObject &extra = {})
{
    QJsonArray array;
    for (const QJsonObject &p : packages)
        array.append(p);
    QJsonObject machine = extra;
    // "elevated" is set after `extra` is copied, so every machine built here runs elevated,
    // whatever `extra` holds.
    machine.insert(u"elevated"_s, true);
    machine.insert(u"packages"_s, array);
    return machine;
}

bool installed(const test::SimMachine &machine, const QString &id)
{
    // Reads the simulator's current state, so a removal shows up as the package losing its
    // "installed" member; an id that is not listed counts as not installed.
    for (const QJsonValue &p : machine.state().value(u"packages").toArray()) {
        if (p[u"id"].toString() == id)
            return p.toObject().contains(u"installed");
    }
    return false;
}

// The programs the chain started, in order, each as "tool arg arg …" (winget's list checks and
// version probes left out); with `rights`, each followed by " (elevated)" or " (unelevated)" as
// the simulator saw it run.
QStringList attempts(const test::SimMachine &machine, bool rights = false)
{
    QStringList started;
    for (const QJsonValue &call : machine.calls()) {
        const QString tool = call[u"tool"].toString();
        QStringList args;
        for (const QJsonValue &a : call[u"args"].toArray())
            args << a.toString();
        // Only winget's uninstall runs count; winget's list checks and probes are left out, and so
        // are cmd and PowerShell, which are used for the registry read.
        if (tool == u"winget" && args.value(0) != u"uninstall")
            continue;
        if (tool == u"cmd" || tool == u"powershell")
            continue;
        // The tool is recorded as the simulator names it, the program's file name without its
        // folder, e.g. "remove.exe --purge".
        QString attempt = (QStringList{tool} + args).join(u' ');
        if (rights)
            attempt += call[u"elevated"].toBool() ? u" (elevated)"_s : u" (unelevated)"_s;
        started << attempt;
    }
    return started;
}

bool readTheRegistry(const test::SimMachine &machine)
{
    for (const QJsonValue &call : machine.calls()) {
        // Any PowerShell call counts, because the registry's entries are read through PowerShell.
        if (call[u"tool"].toString() == u"powershell")
            return true;
    }
    return false;
}

// The chain's final exit code, and every line it logged, in order.
struct Removal
{
    qint64 code = 0;
    QStringList lines;
};

} // namespace

class TestSmartUninstaller : public QObject
{
    Q_OBJECT

private:
    // Locates winget on `machine` and removes one program as the queue would.
    Removal remove(test::SimMachine &machine, std::optional<QString> custom, const QString &id,
                   const QString &name, Timings timings = shortTimings())
    {
        Winget winget(timings);
        // Locating runs winget's own probes; a machine on which winget cannot be found stops the
        // run with qFatal.
        if (!awaitTask(winget.locate()))
            qFatal("winget not located on the simulated machine");
        // Cleared after locating, so that only the removal's programs appear in the calls.
        machine.clearCalls();
        const QString drive = machine.driveRoot();
        // Two AnyDesk locations are given, 32-bit first, then 64-bit; the AnyDesk row without a
        // registry entry expects the 64-bit one, where its file lies. The progress callback is
        // ignored.
        SmartUninstaller uninstaller(winget,
                                     {drive + u"/C/Program Files (x86)/AnyDesk/AnyDesk.exe"_s,
                                      drive + u"/C/Program Files/AnyDesk/AnyDesk.exe"_s});
        Removal removal;
        removal.code = awaitTask(uninstaller.uninstall(
            std::move(custom), id, name, [&](const QString &line) { removal.lines << line; },
            [](double) {}));
        return removal;
    }
    QString host(const test::SimMachine &machine, const QString &windowsPath)
    {
        QString path = windowsPath;
        path.replace(u'\\', u'/');
        // Maps a drive-letter Windows path into the simulator: "C:\Acme\remove.exe" becomes
        // driveRoot() + "/C/Acme/remove.exe", since mid(2) drops "C:" and the letter is written as
        // a folder.
        return machine.driveRoot() + u'/' + path.at(0) + path.mid(2);
    }

private Q_SLOTS:
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void customCommandThatRemovesEndsBeforeTheRegistry()
    {
        test::SimMachine machine(machineWith({package(u"Acme.Tool"_s, u"Acme Tool"_s, R"(,
            "files": ["C:\\Acme\\remove.exe"],
            "arp": [{"key": "AcmeTool", "displayName": "Acme Tool",
                     "uninstallString": "C:\\Acme\\remove.exe",
                     "uninstaller": {"technology": "own", "silentArgs": ["--purge"]}}])")}));
        const QString command
            = u"\""_s + host(machine, u"C:\\Acme\\remove.exe"_s) + u"\" --purge"_s;
        // The command quotes the program and passes the switch the tool needs to remove without
        // asking.
        const Removal removal = remove(machine, command, u"Acme.Tool"_s, u"Acme"_s);
        QCOMPARE(removal.code, 0);
        QVERIFY(!installed(machine, u"Acme.Tool"_s));
        // A custom command that removes the program ends the chain before the registry is read: no
        // PowerShell call is made.
        QVERIFY(!readTheRegistry(machine));
        // Shown as split, quoted only where a part holds a blank.
        QCOMPARE(removal.lines.first(),
                 u"[פקודה מותאמת] "_s + host(machine, u"C:\\Acme\\remove.exe"_s) + u" --purge"_s);
        // The only program started is the tool, with its switch.
        QCOMPARE(attempts(machine), QStringList{u"remove.exe --purge"_s});
    }

    void customCommandThatFailsGoesOn()
    {
        // Without its switch the tool asks, and the user cancels (5).
        test::SimMachine machine(machineWith({package(u"Acme.Tool"_s, u"Acme Tool"_s, R"(,
            "files": ["C:\\Acme\\remove.exe"],
            "arp": [{"key": "AcmeTool", "displayName": "Acme Tool",
                     "uninstallString": "C:\\Acme\\remove.exe",
                     "uninstaller": {"technology": "own", "silentArgs": ["--purge"],
                                     "withoutSilent": "cancel", "cancelCode": 5}}])")}));
        // The command leaves out --purge, so the simulated tool asks and is cancelled with its
        // code 5.
        const Removal removal
            = remove(machine, host(machine, u"C:\\Acme\\remove.exe"_s), u"Acme.Tool"_s, u"Acme"_s);
        QCOMPARE(removal.code, 0); // winget removed it
        QVERIFY(removal.lines.contains(u"הפקודה המותאמת לא הסירה (קוד 5) – ממשיך לשיטות אחרות"_s));
        QVERIFY(removal.lines.contains(u"נמצא ברישום: Acme Tool [AcmeTool]"_s));
        // The tool runs without arguments; the registry entry is then found, and winget's silent
        // uninstall is tried next and removes the package.
        QCOMPARE(attempts(machine),
                 (QStringList{u"remove.exe"_s,
                              u"winget uninstall --id Acme.Tool -e --accept-source-agreements "
                              u"--silent --disable-interactivity"_s}));
    }

    void customCommandErrorsAndTimeoutsAreCodes_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<qint64>("code");
        // A program that does not exist: an error line, then -1.
        QTest::newRow("cannot start") << false << qint64(-1);
        // Without its switch the tool waits for a click until the run's limit kills it: -2.
        QTest::newRow("killed at the limit") << true << qint64(-2);
    }
    void customCommandErrorsAndTimeoutsAreCodes()
    {
        QFETCH(bool, exists);
        QFETCH(qint64, code);
        // "leavesProgram" keeps the registry's strategies from removing the package, so a removal
        // can only come at the end from winget.
        test::SimMachine machine(machineWith({package(u"Acme.Tool"_s, u"Acme Tool"_s, R"(,
            "files": ["C:\\Acme\\remove.exe"],
            "arp": [{"key": "AcmeTool", "displayName": "Acme Tool",
                     "quietUninstallString": "C:\\Acme\\remove.exe --purge --quiet",
                     "uninstaller": {"technology": "own", "silentArgs": ["--purge"],
                                     "leavesProgram": true}}])")}));
        const QString command
            = exists ? host(machine, u"C:\\Acme\\remove.exe"_s) : u"C:\\nowhere\\gone.exe /x"_s;
        const Removal removal = remove(machine, command, u"Acme.Tool"_s, u"x"_s);
        // The first line echoes the command exactly as given; neither command has a blank to
        // quote.
        QCOMPARE(removal.lines.first(), u"[פקודה מותאמת] "_s + command);
        const bool errorLine
            = std::any_of(removal.lines.begin(), removal.lines.end(), [](const QString &l) {
                  return l.startsWith(u"[פקודה מותאמת] שגיאה: "_s);
              });
        QCOMPARE(errorLine, !exists);
        QVERIFY(removal.lines.contains(
            u"הפקודה המותאמת לא הסירה (קוד %1) – ממשיך לשיטות אחרות"_s.arg(code)));
        QCOMPARE(removal.code, 0); // winget removed it in the end
    }

    // The whole chain has one limit: a strategy that hangs is killed when the chain's time is
    // up, well before its own run limit, and no later strategy is tried.
    void chainStopsAtItsLimit_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QByteArray>("wingetUninstall");
        QTest::addColumn<QString>("attempt");
        // Without its switch the tool waits for a click.
        QTest::newRow("the user's command hangs") << true << QByteArray(R"({})") << u"remove.exe"_s;
        QTest::newRow("winget's removal hangs")
            << false << QByteArray(R"({"hang": true})")
            << u"winget uninstall --id Acme.Tool -e --accept-source-agreements --silent "
               u"--disable-interactivity"_s;
    }
    void chainStopsAtItsLimit()
    {
        QFETCH(bool, custom);
        QFETCH(QByteArray, wingetUninstall);
        QFETCH(QString, attempt);
        // The row's "uninstall" member is spliced in; the nsis entry has no registry strategy, so,
        // without a custom command, winget's uninstall is the first attempt.
        const QByteArray members = R"(, "files": ["C:\\Acme\\remove.exe"],
            "uninstall": )" + wingetUninstall
                                   + R"(,
            "arp": [{"key": "AcmeTool", "displayName": "Acme Tool",
                     "uninstallString": "C:\\Acme\\remove.exe",
                     "uninstaller": {"technology": "nsis"}}])";
        test::SimMachine machine(
            machineWith({package(u"Acme.Tool"_s, u"Acme Tool"_s, members.constData())}));
        Timings timings = shortTimings();
        timings.streamedRunLimit = 600s; // never reached: the chain's limit comes first
        // The log line below is expected to state these 3 seconds.
        timings.uninstallChainLimit = 3s;
        const std::optional<QString> command
            = custom ? std::optional(host(machine, u"C:\\Acme\\remove.exe"_s)) : std::nullopt;
        const Removal removal = remove(machine, command, u"Acme.Tool"_s, u"Acme Tool"_s, timings);
        // The chain reports kExitTimedOut, only the hung attempt appears, and the package stays
        // installed.
        QCOMPARE(removal.code, kExitTimedOut);
        QCOMPARE(removal.lines.last(),
                 u"ההסרה הופסקה: עברו 3 שניות, הזמן המרבי להסרת תוכנה – לא ינוסו שיטות נוספות"_s);
        QCOMPARE(attempts(machine), QStringList{attempt});
        QVERIFY(installed(machine, u"Acme.Tool"_s));
    }

    void blankCustomCommandIsSkipped()
    {
        test::SimMachine machine(machineWith({package(u"Plain.App"_s, u"Plain App"_s)}));
        // Blanks and a tab count as no command at all.
        const Removal removal = remove(machine, u" \t "_s, u"Plain.App"_s, u"Plain"_s);
        QCOMPARE(removal.code, 0);
        // The first line is winget's command, written after "> ", and it is the only attempt.
        QCOMPARE(removal.lines.first(), u"> winget uninstall --id Plain.App -e "
                                        u"--accept-source-agreements --silent "
                                        u"--disable-interactivity"_s);
        QCOMPARE(attempts(machine).size(), 1);
    }

    // The first row finds the program in the registry's install folder, whose value is quoted and
    // ends in a backslash; the second has an install folder without the program, so the program
    // comes from the uninstall string; the third has no registry entry, so the 64-bit location
    // given to the uninstaller is used. The first row's id differs from the package's only in
    // case, and it is still expected to reach the AnyDesk strategy.
    void anyDeskRemovesItself_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("expectedExe");
        QTest::newRow("registry install folder, quoted with a trailing backslash")
            << u"anydesk.ANYDESK"_s << QByteArray(R"(, "files": ["C:\\Apps\\AnyDesk\\AnyDesk.exe"],
                "arp": [{"hive": "WOW6432Node", "key": "AnyDesk", "displayName": "AnyDesk",
                         "installLocation": "'C:\\Apps\\AnyDesk\\'",
                         "uninstallString": "'C:\\Apps\\AnyDesk\\AnyDesk.exe' --uninstall",
                         "uninstaller": {"technology": "anydesk"}}])")
            << u"C:\\Apps\\AnyDesk\\AnyDesk.exe"_s;
        QTest::newRow("program of the uninstall string")
            << u"AnyDesk.AnyDesk"_s << QByteArray(R"(, "files": ["C:\\Remote\\AnyDesk.exe"],
                "arp": [{"key": "AnyDesk", "displayName": "AnyDesk",
                         "installLocation": "C:\\Elsewhere",
                         "uninstallString": "'C:\\Remote\\AnyDesk.exe' --uninstall",
                         "uninstaller": {"technology": "anydesk"}}])")
            << u"C:\\Remote\\AnyDesk.exe"_s;
        QTest::newRow("no registry entry: the 64-bit program folder")
            << u"AnyDesk.AnyDesk"_s
            << QByteArray(R"(, "files": ["C:\\Program Files\\AnyDesk\\AnyDesk.exe"])")
            << u"C:\\Program Files\\AnyDesk\\AnyDesk.exe"_s;
    }
    void anyDeskRemovesItself()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, members);
        QFETCH(QString, expectedExe);
        test::SimMachine machine(
            machineWith({package(u"AnyDesk.AnyDesk"_s, u"AnyDesk"_s, members.constData())}));
        const Removal removal = remove(machine, std::nullopt, id, u"AnyDesk"_s);
        QCOMPARE(removal.code, 0);
        QVERIFY(!installed(machine, u"AnyDesk.AnyDesk"_s));
        // Either form is accepted, quoted or not, because a path with a blank (the third row) is
        // quoted.
        QVERIFY(removal.lines.contains(u"[AnyDesk] "_s + host(machine, expectedExe)
                                       + u" --remove --silent"_s)
                || removal.lines.contains(u"[AnyDesk] \""_s + host(machine, expectedExe)
                                          + u"\" --remove --silent"_s));
        // AnyDesk removed itself, so winget is never run.
        QCOMPARE(attempts(machine), QStringList{u"anydesk.exe --remove --silent"_s});
    }

    void anyDeskThatStaysGoesOn()
    {
        test::SimMachine machine(machineWith({package(u"AnyDesk.AnyDesk"_s, u"AnyDesk"_s, R"(,
            "files": ["C:\\Program Files (x86)\\AnyDesk\\AnyDesk.exe"],
            "arp": [{"key": "AnyDesk", "displayName": "AnyDesk",
                     "uninstallString": "'C:\\Program Files (x86)\\AnyDesk\\AnyDesk.exe' --uninstall",
                     "uninstaller": {"technology": "anydesk", "leavesProgram": true}}])")}));
        // "leavesProgram" means AnyDesk's own removal exits but the program stays, so the chain
        // logs that and moves on.
        const Removal removal = remove(machine, std::nullopt, u"AnyDesk.AnyDesk"_s, u"AnyDesk"_s);
        QCOMPARE(removal.code, 0); // winget removed it in the end
        QVERIFY(removal.lines.contains(u"AnyDesk --remove לא הסיר – ממשיך"_s));
        // AnyDesk's run, then winget's.
        QCOMPARE(attempts(machine).size(), 2);
    }

    void registryStrategies_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("expectedAttempt");
        // A quiet string that already holds the tool's switches runs as it is. An Inno quiet
        // string keeps its /silent and gets the switches it lacks. Windows Installer takes the
        // product code from the key's name, even though the uninstall string says /I, and runs
        // msiexec with /x, /qn and /norestart. An Inno entry with an app path and no quiet string
        // runs unins000.exe with the three Inno switches.
        QTest::newRow("quiet command with its own switches")
            << QByteArray(R"(, "files": ["C:\\Program Files\\Quiet\\uninst.exe"],
                "arp": [{"key": "Quiet", "displayName": "Quiet App",
                         "uninstallString": "'C:\\Program Files\\Quiet\\uninst.exe'",
                         "quietUninstallString": "'C:\\Program Files\\Quiet\\uninst.exe' --mode unattended",
                         "uninstaller": {"technology": "own", "silentArgs": ["--mode", "unattended"]}}])")
            << u"uninst.exe --mode unattended"_s;
        QTest::newRow("Inno quiet command gets the missing switches")
            << QByteArray(R"(, "files": ["C:\\Program Files\\Quiet\\unins000.exe"],
                "arp": [{"key": "Quiet_is1", "displayName": "Quiet App", "innoAppPath": "C:\\Program Files\\Quiet",
                         "uninstallString": "'C:\\Program Files\\Quiet\\unins000.exe'",
                         "quietUninstallString": "'C:\\Program Files\\Quiet\\unins000.exe' /silent",
                         "uninstaller": {"technology": "inno"}}])")
            << u"unins000.exe /silent /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"_s;
        QTest::newRow("Windows Installer by the key's product code")
            << QByteArray(R"(, "arp": [{"key": "{11111111-2222-3333-4444-555555555555}",
                         "displayName": "Quiet App", "windowsInstaller": 1,
                         "uninstallString": "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}",
                         "uninstaller": {"technology": "msi"}}])")
            << u"msiexec.exe /x {11111111-2222-3333-4444-555555555555} /qn /norestart"_s;
        QTest::newRow("Inno by its App Path")
            << QByteArray(R"(, "files": ["C:\\Program Files (x86)\\Quiet App\\unins000.exe"],
                "arp": [{"hive": "WOW6432Node", "key": "Quiet_is1", "displayName": "Quiet App",
                         "innoAppPath": "C:\\Program Files (x86)\\Quiet App",
                         "uninstallString": "'C:\\Program Files (x86)\\Quiet App\\unins000.exe'",
                         "uninstaller": {"technology": "inno"}}])")
            << u"unins000.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"_s;
    }
    void registryStrategies()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, expectedAttempt);
        test::SimMachine machine(
            machineWith({package(u"Quiet.App"_s, u"Quiet App"_s, members.constData())}));
        const Removal removal = remove(machine, std::nullopt, u"Quiet.App"_s, u"Quiet"_s);
        QCOMPARE(removal.code, 0);
        QVERIFY(!installed(machine, u"Quiet.App"_s));
        // Exactly one attempt in each row: when a registry strategy removes the package, winget is
        // not run.
        QCOMPARE(attempts(machine), QStringList{expectedAttempt});
    }

    void failedQuietCommandGoesToWingetNotMsi()
    {
        // The entry is also a Windows Installer one, with an MsiExec uninstall string, but its
        // quiet command fails with 7 and leaves the program.
        test::SimMachine machine(machineWith({package(u"Quiet.App"_s, u"Quiet App"_s, R"(,
            "files": ["C:\\Quiet\\uninst.exe"],
            "arp": [{"key": "{11111111-2222-3333-4444-555555555555}", "displayName": "Quiet App",
                     "windowsInstaller": 1,
                     "uninstallString": "MsiExec.exe /X{11111111-2222-3333-4444-555555555555}",
                     "quietUninstallString": "C:\\Quiet\\uninst.exe /quiet",
                     "uninstaller": {"technology": "own", "silentArgs": ["/quiet"],
                                     "leavesProgram": true, "exitCode": 7}}])")}));
        const Removal removal = remove(machine, std::nullopt, u"Quiet.App"_s, u"Quiet"_s);
        QCOMPARE(removal.code, 0);
        QVERIFY(
            removal.lines.contains(u"[QuietUninstallString] לא הוסרה (קוד 7) – ממשיך ל-winget"_s));
        const QStringList started = attempts(machine);
        QCOMPARE(started.size(), 2);
        // After a failed quiet command the chain goes to winget, not to msiexec or NSIS.
        QVERIFY(started.last().startsWith(u"winget uninstall"_s)); // neither msiexec nor NSIS
    }

    void innoEntryWithoutUninstallStringIsSkipped()
    {
        // Mend: "/VERYSILENT" alone must not be started as a program.
        test::SimMachine machine(machineWith({package(u"Inno.Bare"_s, u"Inno Bare"_s, R"(,
            "arp": [{"key": "Inno_is1", "displayName": "Inno Bare",
                     "innoAppPath": "C:\\Inno"}])")}));
        // The entry has an Inno app path but no uninstall string.
        const Removal removal = remove(machine, std::nullopt, u"Inno.Bare"_s, u"Inno"_s);
        QCOMPARE(removal.code, 0);
        for (const QString &line : removal.lines)
            QVERIFY2(!line.startsWith(u"[Inno]"_s), qPrintable(line));
        QCOMPARE(attempts(machine).size(), 1); // winget only
    }

    void nsisAfterWinget_data()
    {
        QTest::addColumn<QByteArray>("uninstaller");
        QTest::newRow("removes while it runs") << QByteArray(R"({"technology": "nsis"})");
        // NSIS starts a copy of itself and exits; the program goes 300 ms after the run ended.
        QTest::newRow("removes after it ended")
            << QByteArray(R"({"technology": "nsis", "relaunchMs": 300})");
    }
    void nsisAfterWinget()
    {
        QFETCH(QByteArray, uninstaller);
        // winget's uninstall fails with a non-zero code from the uninstaller and removes nothing,
        // so the NSIS strategy after it is the one that removes the package.
        const QByteArray members = R"(, "files": ["C:\\Program Files\\Nsis App\\uninstall.exe"],
            "uninstall": {"removes": false, "uninstallerExitCode": 1},
            "arp": [{"key": "NsisApp", "displayName": "Nsis App",
                     "uninstallString": "'C:\\Program Files\\Nsis App\\uninstall.exe'",
                     "uninstaller": )"
                                   + uninstaller + "}]";
        test::SimMachine machine(
            machineWith({package(u"Nsis.App"_s, u"Nsis App"_s, members.constData())}));
        // The copy must start and finish within the wait, however slow a start is: the wait
        // ends as soon as the program is gone.
        Timings timings = shortTimings();
        timings.goneWaitRegistry = 20s;
        const Removal removal
            = remove(machine, std::nullopt, u"Nsis.App"_s, u"Nsis"_s, std::move(timings));
        QCOMPARE(removal.code, 0);
        QVERIFY(!installed(machine, u"Nsis.App"_s));
        // The last line is the NSIS run: the quoted path, since it holds a blank, then /S.
        QCOMPARE(removal.lines.last(),
                 u"[NSIS] \""_s + host(machine, u"C:\\Program Files\\Nsis App\\uninstall.exe"_s)
                     + u"\" /S"_s);
        QCOMPARE(attempts(machine).last(), u"uninstall.exe /S"_s);
    }

    void everyStrategyFails_data()
    {
        QTest::addColumn<QByteArray>("wingetUninstall");
        QTest::addColumn<qint64>("expected");
        // When winget reports success but the program stays, the result is 1; when winget fails,
        // its own code is passed on. In both rows the NSIS uninstaller also leaves the program.
        QTest::newRow("winget says success, the program stays: 1")
            << QByteArray(R"({"leavesInstalled": true})") << qint64(1);
        QTest::newRow("winget fails: its code")
            << QByteArray(R"({"removes": false, "uninstallerExitCode": 1})") << qint64(0x8A150030);
    }
    void everyStrategyFails()
    {
        QFETCH(QByteArray, wingetUninstall);
        QFETCH(qint64, expected);
        const QByteArray members = R"(, "files": ["C:\\Stuck\\uninst.exe"],
            "uninstall": )" + wingetUninstall
                                   + R"(,
            "arp": [{"key": "Stuck", "displayName": "Stuck App",
                     "uninstallString": "C:\\Stuck\\uninst.exe",
                     "uninstaller": {"technology": "nsis", "leavesProgram": true}}])";
        test::SimMachine machine(
            machineWith({package(u"Stuck.App"_s, u"Stuck App"_s, members.constData())}));
        const Removal removal = remove(machine, std::nullopt, u"Stuck.App"_s, u"Stuck"_s);
        // Both sides are cut to 32 bits, so the winget code matches whether removal.code holds it
        // as a negative or a positive number.
        QCOMPARE(quint32(removal.code), quint32(expected));
        QVERIFY(installed(machine, u"Stuck.App"_s));
        QCOMPARE(attempts(machine).size(), 2); // winget, then NSIS
    }

    // winget 1.29.280 and later refuses, as administrator, to remove a package installed for
    // the user only. Its removal, and every command of the user's registry hive, runs with the
    // desktop user's own token; the machine's keep running elevated.
    void userScopeRunsUnelevated_data()
    {
        // Each row pairs a scope with an entry technology; the expected attempt carries the rights
        // the simulator saw it run with.
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QByteArray>("arp");
        QTest::addColumn<QStringList>("expected");
        const QString wingetRun = u"winget uninstall --id Per.User -e --accept-source-agreements "
                                  u"--silent --disable-interactivity"_s;
        // An NSIS entry has no registry strategy: winget's removal is the first attempt.
        const QByteArray nsis = R"([{"key": "PerUser", "displayName": "Per User",
            "uninstallString": "'C:\\Users\\User\\AppData\\Local\\PerUser\\uninstall.exe'",
            "uninstaller": {"technology": "nsis"}}])";
        const QByteArray inno = R"([{"key": "PerUser_is1", "displayName": "Per User",
            "innoAppPath": "C:\Users\User\AppData\Local\PerUser",
            "uninstallString": "'C:\\Users\\User\\AppData\\Local\\PerUser\\unins000.exe'",
            "uninstaller": {"technology": "inno"}}])";
        QTest::newRow("user scope: winget without administrator rights")
            << u"user"_s << nsis << QStringList{wingetRun + u" (unelevated)"_s};
        QTest::newRow("machine scope: winget elevated as before")
            << u"machine"_s << nsis << QStringList{wingetRun + u" (elevated)"_s};
        QTest::newRow("user scope: the registered Inno uninstaller unelevated")
            << u"user"_s << inno
            << QStringList{u"unins000.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART (unelevated)"_s};
        QTest::newRow("machine scope: the registered Inno uninstaller elevated")
            << u"machine"_s << inno
            << QStringList{u"unins000.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART (elevated)"_s};
    }
    void userScopeRunsUnelevated()
    {
        QFETCH(QString, scope);
        QFETCH(QByteArray, arp);
        QFETCH(QStringList, expected);
#ifdef Q_OS_WIN
        // Only the user-scope rows need an unelevated start, so only they are skipped.
        if (scope == u"user")
            QSKIP(kNoShellUnderWine);
#endif
        // Both uninstallers' files exist, and "scope" is appended after "arp" as one more member
        // of the package.
        const QByteArray members
            = R"(, "files": ["C:\\Users\\User\\AppData\\Local\\PerUser\\uninstall.exe",
                      "C:\\Users\\User\\AppData\\Local\\PerUser\\unins000.exe"],
            "arp": )"
              + arp + ", \"scope\": \"" + scope.toUtf8() + '"';
        // winget is set to 1.29.280 for the user-scope rule.
        test::SimMachine machine(
            machineWith({package(u"Per.User"_s, u"Per User"_s, members.constData())},
                        QJsonObject{{u"winget"_s, QJsonObject{{u"version"_s, u"1.29.280"_s}}}}));
        const Removal removal = remove(machine, std::nullopt, u"Per.User"_s, u"Per User"_s);
        QCOMPARE(removal.code, 0);
        QVERIFY(!installed(machine, u"Per.User"_s));
        QCOMPARE(attempts(machine, true), expected);
    }

    void refusedAsAdministratorIsTriedOnceUnelevated_data()
    {
        QTest::addColumn<QByteArray>("uninstall");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("removed the second time") << QByteArray("{}") << qint64(0);
        QTest::newRow("fails the second time too: its code")
            << QByteArray(R"({"removes": false, "uninstallerExitCode": 1})") << qint64(0x8A150030);
    }
    void refusedAsAdministratorIsTriedOnceUnelevated()
    {
        // No registry entry tells that the package is the user's: winget runs elevated first,
        // refuses, and is run once more with the desktop user's token.
#ifdef Q_OS_WIN
        QSKIP(kNoShellUnderWine);
#endif
        QFETCH(QByteArray, uninstall);
        QFETCH(qint64, expected);
        // The package has no "arp" member; the row's "uninstall" member decides whether the
        // unelevated retry removes it.
        const QByteArray members = R"(, "scope": "user", "uninstall": )" + uninstall;
        test::SimMachine machine(
            machineWith({package(u"Per.User"_s, u"Per User"_s, members.constData())},
                        QJsonObject{{u"winget"_s, QJsonObject{{u"version"_s, u"1.29.281"_s}}}}));
        const Removal removal = remove(machine, std::nullopt, u"Per.User"_s, u"Per User"_s);
        QCOMPARE(quint32(removal.code), quint32(expected));
        // The package stays installed exactly when the expected code is not 0.
        QCOMPARE(installed(machine, u"Per.User"_s), expected != 0);
        const QString wingetRun = u"winget uninstall --id Per.User -e --accept-source-agreements "
                                  u"--silent --disable-interactivity"_s;
        // winget runs elevated once, then unelevated once, and is not run again.
        QCOMPARE(attempts(machine, true),
                 (QStringList{wingetRun + u" (elevated)"_s, wingetRun + u" (unelevated)"_s}));
        // winget's refusal message reaches the log, followed by the chain's own line about
        // retrying without administrator rights.
        QVERIFY(removal.lines.contains(
            u"The package installed for user scope cannot be uninstalled when running with "
            u"administrator privileges"_s));
        QVERIFY(removal.lines.contains(u"winget מסרב להסיר כמנהל תוכנה שהותקנה למשתמש בלבד – "
                                       u"מנסה שוב בלי הרשאות מנהל"_s));
    }

    void olderWingetRemovesUserScopeElevated()
    {
        // Before 1.29.280 winget removed a user's package as administrator; nothing is retried.
        test::SimMachine machine(
            machineWith({package(u"Per.User"_s, u"Per User"_s, R"(, "scope": "user")")},
                        QJsonObject{{u"winget"_s, QJsonObject{{u"version"_s, u"1.29.279"_s}}}}));
        const Removal removal = remove(machine, std::nullopt, u"Per.User"_s, u"Per User"_s);
        QCOMPARE(removal.code, 0);
        // A single attempt, and it runs elevated.
        QCOMPARE(attempts(machine, true).size(), 1);
        QVERIFY(attempts(machine, true).first().endsWith(u" (elevated)"_s));
    }

    void unansweredChecksAreNoRemoval()
    {
        // Mend: winget's list checks outlast their limit, so nothing can be confirmed. The
        // program stays, and the result is winget's failure, not a removal.
        test::SimMachine machine(
            machineWith({package(u"Slow.App"_s, u"Slow App"_s, R"(,
                "uninstall": {"removes": false, "uninstallerExitCode": 1})")},
                        QJsonObject{{u"winget"_s, QJsonObject{{u"openMs"_s, 600}}}}));
        Timings timings = shortTimings();
        // 200 ms is shorter than the simulated winget's 600 ms "openMs", so its list checks cannot
        // answer in time.
        timings.installedCheckLimit = 200ms;
        const Removal removal
            = remove(machine, u"C:\\nowhere\\gone.exe"_s, u"Slow.App"_s, u"Slow"_s, timings);
        // The result is winget's failure code, not 0.
        QCOMPARE(quint32(removal.code), 0x8A150030u);
        QVERIFY(removal.lines.contains(u"הפקודה המותאמת לא הסירה (קוד -1) – ממשיך לשיטות אחרות"_s));
    }

    void registryThatCannotBeReadIsAnError()
    {
        test::SimMachine machine(machineWith({package(u"Plain.App"_s, u"Plain App"_s)}));
        Winget winget(shortTimings());
        QVERIFY(awaitTask(winget.locate()));
        // Done after winget is located, so locating still succeeds and only the registry read
        // fails.
        machine.findProgramsOnlyIn(machine.folder()); // powershell can no longer be found
        SmartUninstaller uninstaller(winget);
        // The error surfaces as ProcessStartError from the chain, and the package stays installed.
        QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(uninstaller.uninstall(
                                                        std::nullopt, u"Plain.App"_s, u"Plain"_s,
                                                        [](const QString &) {}, [](double) {})));
        QVERIFY(installed(machine, u"Plain.App"_s));
    }

    void findEntryUsesWingetsName()
    {
        // winget lists the package under the registry's name; the list name matches nothing.
        test::SimMachine machine(
            machineWith({package(u"Vendor.Tool"_s, u"Vendor Tool 3 (x64)"_s)}));
        Winget winget(shortTimings());
        QVERIFY(awaitTask(winget.locate()));
        SmartUninstaller uninstaller(winget);
        const QList<ArpEntry> entries{{.keyName = u"a"_s, .displayName = u"Vendor Tool 3"_s},
                                      {.keyName = u"b"_s, .displayName = u"Vendor Tool 3 (x64)"_s}};
        // The id in lower case still matches winget's listing, which names the package "Vendor
        // Tool 3 (x64)"; entry "b" has exactly that name and is chosen over "a".
        std::optional<ArpEntry> found
            = awaitTask(uninstaller.findEntry(u"vendor.tool"_s, u"no such"_s, entries));
        QVERIFY(found);
        QCOMPARE(found->keyName, u"b"_s);
        // An id winget does not list: only the list name can decide.
        found = awaitTask(uninstaller.findEntry(u"Other.Id"_s, u"(X64)"_s, entries));
        QVERIFY(found);
        QCOMPARE(found->keyName, u"b"_s);
        // With no entries, nothing is found.
        QVERIFY(!awaitTask(uninstaller.findEntry(u"Vendor.Tool"_s, u"x"_s, {})));
    }
};

QTEST_GUILESS_MAIN(TestSmartUninstaller)
#include "tst_smart_uninstaller.moc"
