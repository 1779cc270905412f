/*
 * Tests the Winget wrapper against a simulated machine (SimMachine), whose JSON state sets the
 * winget version, the era and the packages, and which records every call it receives. Each slot
 * builds a state with the helpers in the anonymous namespace and locates winget first, through
 * located() or locate(). It then drives the scans, lookups, installs or uninstalls through
 * awaitTask and checks the returned values against the machine's recorded calls or changed state.
 * Locating has to come first, because an unlocated Winget throws std::logic_error from run. Child
 * processes are watched from the first slot, and the last check is that none is left over.
 */
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "platform/run_result.h"
#include "winget/exit_texts.h"
#include "winget/winget.h"
#include "winget/winget_version.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;
using tolvane::test::SimMachine;

namespace {

Timings shortTimings()
{
    // Run limits are generous, so slow hosts do not fail, while the drain is short so that no test
    // waits long; single tests lower one limit from this base.
    Timings timings;
    timings.streamedRunLimit = 20s;
    timings.drain = 100ms;
    timings.installedCheckLimit = 20s;
    timings.locateProbeLimit = 20s;
    return timings;
}

// Builds one package entry of the simulated machine; an empty source and available describe a
// registry-only entry, as the "Adobe AIR" and ARP rows do.
QJsonObject package(const QString &id, const QString &name, const QString &source,
                    const QString &available, const QJsonObject &extra = {})
{
    QJsonObject p{{u"id"_s, id}, {u"name"_s, name}, {u"source"_s, source}};
    // An empty available leaves the key out entirely rather than storing an empty string.
    if (!available.isEmpty())
        p.insert(u"available"_s, available);
    // Extra keys are inserted last, so they add install or uninstall behaviour or an installed
    // block, and they would replace id, name or source if they shared a key.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

QJsonObject installedAs(const QString &version, const QString &name)
{
    // The installed name can differ from the source's name, e.g. "7-Zip 23.01 (x64)" against
    // "7-Zip"; the scans report the installed one.
    return {{u"installed"_s, QJsonObject{{u"version"_s, version}, {u"name"_s, name}}}};
}

QJsonObject machineWith(const QJsonArray &packages, const QString &era = u"classic"_s,
                        const QString &version = u"1.9.25200"_s)
{
    // The default 1.9.25200 is what locate reports back as "v1.9.25200", and it lies below 1.29,
    // so installs run through a pipe.
    return {{u"winget"_s, QJsonObject{{u"version"_s, version}, {u"era"_s, era}}},
            {u"packages"_s, packages}};
}

// A winget of the test's own as the machine's alias (its reparse data stays the App
// Installer's): a shell script, whose commands may start the simulator's programs. Windows
// starts no batch file under an .exe name, so there the tests that need one are skipped.
void fakeWingetAlias(const SimMachine &machine, const QByteArray &shBody)
{
    const QString alias = machine.wingetAliasPath();
    // Removed first, so the script replaces whatever alias file the simulator placed instead of
    // writing into it.
    QFile::remove(alias);
    QFile file(alias);
    const QByteArray text = "#!/bin/sh\n" + shBody + "\n";
    // A short write would leave a half script, so the whole test run stops here instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the fake winget");
    file.close();
    // The owner-execute bit lets the shell start the script through its #! line; without it the
    // alias could not be started at all.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The winget calls the simulator recorded, as the files they were started from.
QStringList wingetPrograms(const SimMachine &machine)
{
    // Returns paths with native separators so that they compare directly with wingetAliasPath(),
    // as locateRunsTheAppInstallersAlias does.
    QStringList programs;
    for (const QJsonValue &call : machine.calls()) {
        if (call[u"tool"] == u"winget"_s)
            programs << QDir::toNativeSeparators(call[u"program"].toString());
    }
    return programs;
}

struct Streamed
{
    // Kept as qint64; the tests compare it as quint32, so a code such as 0x8A150014 matches
    // whether it arrives as that positive value or as its negative 32-bit form.
    qint64 code = 0;
    // Every line the callback received, in order; the first is the echoed command line and the
    // last is winget's final message or the timeout note.
    QStringList lines;
    // Progress fractions as received; they stay empty when nothing draws a bar.
    QList<double> progress;
};

} // namespace

class TestWinget : public QObject
{
    Q_OBJECT

private:
    // A located winget on a machine with these packages.
    std::unique_ptr<Winget> located(Timings timings = shortTimings())
    {
        // qFatal rather than QVERIFY, because QVERIFY returns from the function on failure and
        // this helper must return a value.
        auto winget = std::make_unique<Winget>(timings);
        if (!awaitTask(winget->locate()))
            qFatal("winsim's winget was not located");
        return winget;
    }
    Streamed install(Winget &winget, const QString &id, const QString &source = u"winget"_s,
                     std::optional<QString> extra = {}, std::optional<QString> override = {})
    {
        Streamed s;
        // Both callbacks capture s by reference and fill it while awaitTask waits; override is
        // passed last, after the progress callback.
        s.code = awaitTask(winget.install(
            id, source, extra, [&](const QString &line) { s.lines << line; },
            [&](double f) { s.progress << f; }, override));
        return s;
    }
    Streamed uninstall(Winget &winget, const QString &id)
    {
        Streamed s;
        s.code = awaitTask(winget.uninstall(
            id, [&](const QString &line) { s.lines << line; }, [&](double f) { s.progress << f; }));
        return s;
    }
    QJsonObject packageState(const SimMachine &machine, const QString &id)
    {
        // Reads the machine's current state, so it reflects what an install or uninstall changed;
        // an unknown id gives an empty object.
        for (const QJsonValue &value : machine.state().value(u"packages").toArray()) {
            if (value.toObject().value(u"id").toString() == id)
                return value.toObject();
        }
        return {};
    }
    QStringList lastCallArgs(const SimMachine &machine)
    {
        QStringList args;
        // The last call of any tool; callers use it only after a winget run, since there must be
        // at least one recorded call.
        for (const QJsonValue &v : machine.calls().last().toObject().value(u"args").toArray())
            args << v.toString();
        return args;
    }

private Q_SLOTS:
    // Started before any slot, so that processes left behind by any test are noticed.
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void locateRunsTheAppInstallersAlias()
    {
        SimMachine machine(machineWith({}));
        Winget winget(shortTimings());
        // Located through the machine's alias only: the recorded programs below hold that one path
        // and nothing else.
        QVERIFY(awaitTask(winget.locate()));
        QCOMPARE(*winget.path(), machine.wingetAliasPath());
        // The machine's version 1.9.25200 comes back with its "v" and without the line ending.
        QCOMPARE(*winget.version(), u"v1.9.25200"_s); // CRLF trimmed
        QCOMPARE(winget.alias().check, WingetAliasCheck::Verified);
        QCOMPARE(wingetPrograms(machine), QStringList{machine.wingetAliasPath()});

        // Once the executable is gone, presence cannot tell: Unknown, not Absent.
        machine.removeWingetAlias();
        QCOMPARE(awaitTask(winget.presence(u"Git.Git"_s)), Presence::Unknown);
        QVERIFY(!awaitTask(winget.isInstalled(u"Git.Git"_s)));
        const QStringList list{u"list"_s};
        // run reports the failed start as its end state and throws nothing, unlike run on a Winget
        // that never located (see below).
        QCOMPARE(awaitTask(winget.run(list, 10s)).end, RunEnd::StartFailed);
    }

    // Every winget but the App Installer's checked alias is refused, and none of them runs:
    // not the copies planted in the current folder and first on PATH, where a search for
    // winget would look, nor the alias itself.
    void locateRefusesEveryOtherWinget_data()
    {
        // nullopt means no file at the alias path, and an empty QByteArray means a plain file with
        // no reparse data.
        QTest::addColumn<std::optional<QByteArray>>("reparseData");
        QTest::addColumn<WingetAliasCheck>("check");
        AppExecAlias other = SimMachine::appInstallerAlias();
        other.package = u"Contoso.Tools_8wekyb3d8bbwe"_s;
        other.appUserModelId = u"Contoso.Tools_8wekyb3d8bbwe!winget"_s;
        AppExecAlias outside = SimMachine::appInstallerAlias();
        outside.target = u"C:\\Users\\User\\Downloads\\winget.exe"_s;
        AppExecAlias climbing = SimMachine::appInstallerAlias();
        // Starts inside WindowsApps but climbs out with "..", so it is expected to be refused like
        // a target that lies outside from the start.
        climbing.target = u"C:\\Program Files\\WindowsApps\\..\\..\\Users\\User\\winget.exe"_s;
        // The damaged row keeps all of these bytes but the last 9.
        const QByteArray good = appExecAliasBytes(SimMachine::appInstallerAlias());
        QTest::newRow("no alias") << std::optional<QByteArray>() << WingetAliasCheck::Missing;
        QTest::newRow("a plain file, no alias")
            << std::optional<QByteArray>(QByteArray()) << WingetAliasCheck::NotAnAlias;
        QTest::newRow("damaged alias") << std::optional<QByteArray>(good.left(good.size() - 9))
                                       << WingetAliasCheck::NotAnAlias;
        QTest::newRow("another package's alias")
            << std::optional<QByteArray>(appExecAliasBytes(other))
            << WingetAliasCheck::OtherPackage;
        QTest::newRow("target outside WindowsApps")
            << std::optional<QByteArray>(appExecAliasBytes(outside))
            << WingetAliasCheck::TargetOutside;
        QTest::newRow("target climbing out of WindowsApps")
            << std::optional<QByteArray>(appExecAliasBytes(climbing))
            << WingetAliasCheck::TargetOutside;
    }
    void locateRefusesEveryOtherWinget()
    {
        QFETCH(std::optional<QByteArray>, reparseData);
        QFETCH(WingetAliasCheck, check);
        SimMachine machine(machineWith({}));
        if (reparseData)
            machine.placeWingetAlias(*reparseData);
        else
            machine.removeWingetAlias();
        // Copies of winget are planted both first on PATH and in the current folder, the two
        // places a search would reach before the alias.
        const QString planted = machine.folder() + u"/planted"_s;
        machine.plantWinget(planted);
        machine.setEnv("PATH", planted + QDir::listSeparator() + qEnvironmentVariable("PATH"));
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(machine.folder()));
        machine.plantWinget(machine.folder());
        Winget winget(shortTimings());
        const bool found = awaitTask(winget.locate());
        // The old folder is restored before any check, since a failing QVERIFY returns at once and
        // would leave later slots in the machine's folder.
        QVERIFY(QDir::setCurrent(current));
        QVERIFY(!found);
        QVERIFY(!winget.path());
        QCOMPARE(winget.alias().check, check);
        // Not one winget program ran, not even the refused alias: refusal comes from the reparse
        // data alone.
        QCOMPARE(wingetPrograms(machine), QStringList());
        const QStringList list{u"list"_s};
        // With no path found, run throws std::logic_error instead of reporting a failed start.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, awaitTask(winget.run(list, 10s)));
    }

    void locateRefusesAnAliasWithoutProgramFiles()
    {
        SimMachine machine(machineWith({}));
#ifdef Q_OS_WIN
        QSKIP("Windows names its Program Files folder itself");
#else
        // With ProgramFiles unset, the alias target is refused as lying outside, even though its
        // data is the good alias's.
        machine.setEnv("ProgramFiles", std::nullopt);
        Winget winget(shortTimings());
        QVERIFY(!awaitTask(winget.locate()));
        QCOMPARE(winget.alias().check, WingetAliasCheck::TargetOutside);
#endif
    }

    void locateRefusesAWingetThatDoesNotAnswer_data()
    {
        // Stored under fails/--version: 1 makes the probe exit with that code, and "hang" keeps it
        // from ever answering.
        QTest::addColumn<QJsonValue>("failure");
        QTest::newRow("fails") << QJsonValue(1);
        QTest::newRow("hangs") << QJsonValue(u"hang"_s);
    }
    void locateRefusesAWingetThatDoesNotAnswer()
    {
        QFETCH(QJsonValue, failure);
        QJsonObject state = machineWith({});
        state[u"winget"_s] = QJsonObject{{u"fails"_s, QJsonObject{{u"--version"_s, failure}}}};
        SimMachine machine(state);
        Timings timings = shortTimings();
        // One second, so that the hanging row ends quickly; locate must fail rather than wait for
        // the full 20 s.
        timings.locateProbeLimit = 1s;
        Winget winget(timings);
        QVERIFY(!awaitTask(winget.locate()));
        QVERIFY(!winget.path());
    }

    void silentAliasIsAcceptedWithEmptyVersion()
    {
#ifdef Q_OS_WIN
        QSKIP("a batch file cannot stand for the alias's winget.exe");
#else
        SimMachine machine(machineWith({}));
        // A winget that prints nothing and exits 0 is still accepted, with an empty version
        // string.
        fakeWingetAlias(machine, "exit 0");
        Winget winget(shortTimings());
        QVERIFY(awaitTask(winget.locate()));
        QCOMPARE(*winget.path(), machine.wingetAliasPath());
        QCOMPARE(*winget.version(), QString());
#endif
    }

    void installedCombinesExportAndList()
    {
        SimMachine machine(machineWith({
            package(u"7zip.7zip"_s, u"7-Zip"_s, u"winget"_s, u"24.09"_s,
                    installedAs(u"23.01"_s, u"7-Zip 23.01 (x64)"_s)),
            package(u"9NBLGGH42THS"_s, u"3D Viewer"_s, u"msstore"_s, u"7.2"_s,
                    installedAs(u"7.2"_s, u"3D Viewer"_s)),
            package(u"Adobe AIR"_s, u"Adobe AIR"_s, QString(), QString(),
                    installedAs(u"32.0.0.125"_s, u"Adobe AIR"_s)),
            package(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"2.47.1"_s),
        }));
        // Each scan writes its export file into the temp folder, which is set through TMP on
        // Windows and TMPDIR elsewhere, the variables Qt reads for that folder.
        const QString temp = machine.folder() + u"/tmp"_s;
        QDir().mkpath(temp);
#ifdef Q_OS_WIN
        machine.setEnv("TMP", temp);
#else
        machine.setEnv("TMPDIR", temp);
#endif
        auto winget = located();
        // Clears locate's --version call, so that only the two scans' calls are counted below.
        machine.clearCalls();

        // Two scans at once (mend: never the same export file).
        auto first = winget->installed();
        // Both scans are started before either is awaited, so their runs overlap.
        auto second = winget->installed();
        const InstalledInfo a = awaitTask(std::move(first));
        const InstalledInfo b = awaitTask(std::move(second));
        for (const InstalledInfo &info : {a, b}) {
            // Keys are lower-case ids: the export's ids come first, then the ids that only the
            // list shows; the uninstalled package is in neither.
            QCOMPARE(info.ids, (QStringList{u"7zip.7zip"_s, u"9nblggh42ths"_s, u"adobe air"_s}));
            // The lookup lower-cases the id it is given, so any casing finds the same entry.
            QCOMPARE(info.versionOf(u"7ZIP.7zip"_s), u"23.01"_s);
            QCOMPARE(info.names.value(u"7zip.7zip"_s), u"7-Zip 23.01 (x64)"_s);
            QCOMPARE(info.versionOf(u"Adobe AIR"_s), u"32.0.0.125"_s);
            QVERIFY(!info.has(u"Git.Git"_s));
            // The registry-only entry comes from the list and has no record of its own; the two
            // records keep the export's order.
            QCOMPARE(info.packages.size(), 2); // only the export file makes records
            QCOMPARE(info.packages.at(0).name, u"7-Zip 23.01 (x64)"_s);
            QCOMPARE(info.packages.at(1).source, u"msstore"_s);
        }
        QStringList files;
        for (const QJsonValue &call : machine.calls()) {
            const QJsonArray args = call.toObject().value(u"args").toArray();
            // The third argument of each export call is its output file.
            if (args.at(0).toString() == u"export")
                files << args.at(2).toString();
        }
        // One export per scan, each to its own file named with the tolvane_export_ prefix.
        QCOMPARE(files.size(), 2);
        QVERIFY(files.at(0) != files.at(1));
        QVERIFY(QFileInfo(files.at(0)).fileName().startsWith(u"tolvane_export_"_s));
        // Both export files are gone from the temp folder once the scans end.
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList()); // removed after use
    }

    // From 1.29 `winget list` sorts by name: the scan and the name lookup of one id read the
    // same from a table in the sources' order and from a sorted one.
    void nothingDependsOnTheListOrder()
    {
        // In the machine's order (which the classic era keeps), names far from sorted.
        const QJsonArray packages{
            package(u"Zeta.Tool"_s, u"zeta tool"_s, u"winget"_s, u"2.0"_s,
                    installedAs(u"1.0"_s, u"Zeta Tool 1.0"_s)),
            package(u"ARP\\Machine\\X64\\{1234}"_s, u"Acme Driver"_s, QString(), QString(),
                    installedAs(u"5.1"_s, u"acme Driver"_s)),
            package(u"Mid.App"_s, u"Mid"_s, u"winget"_s, u"3.0"_s,
                    installedAs(u"3.0"_s, u"Mid App"_s)),
            package(u"Adobe AIR"_s, u"Adobe AIR"_s, QString(), QString(),
                    installedAs(u"32.0"_s, u"Adobe AIR"_s)),
        };
        // Holds the classic era's result, so that the modern run is compared against it.
        std::optional<InstalledInfo> classic;
        for (const QString &era : {u"classic"_s, u"modern"_s}) {
            SimMachine machine(
                machineWith(packages, era, era == u"classic" ? u"1.9.25200"_s : u"1.29.280"_s));
            auto winget = located();
            const RunResult listed = awaitTask(winget->run({u"list"_s}, 20s));
            const QStringList rows = listed.stdOut.split(u"\r\n"_s, Qt::SkipEmptyParts);
            // Six rows: the header, the separator and the four packages, so rows.at(2) is the
            // first package row.
            QVERIFY2(rows.size() == 6, qPrintable(listed.stdOut));
            if (era == u"modern")
                QVERIFY2(rows.at(2).startsWith(u"acme Driver"_s), qPrintable(listed.stdOut));
            else
                QVERIFY2(rows.at(2).startsWith(u"Zeta Tool 1.0"_s), qPrintable(listed.stdOut));

            const InstalledInfo info = awaitTask(winget->installed());
            QVERIFY(info.failures.isEmpty());
            // All four ids, including the ARP and registry entries that have no source.
            QCOMPARE(info.idSet.size(), 4);
            QCOMPARE(info.versionOf(u"Zeta.Tool"_s), u"1.0"_s);
            // The ARP key is the whole id lower-cased, with its backslashes and braces kept.
            QCOMPARE(info.versionOf(u"arp\\machine\\x64\\{1234}"_s), u"5.1"_s);
            QCOMPARE(info.names.value(u"mid.app"_s), u"Mid App"_s);
            if (classic) {
                QCOMPARE(info.idSet, classic->idSet);
                QCOMPARE(info.versions, classic->versions);
                QCOMPARE(info.names, classic->names);
            } else {
                classic = info;
            }
            // The name lookup of a single id also ignores case and gives the installed name, not
            // the source's name.
            QCOMPARE(awaitTask(winget->installedName(u"mid.APP"_s)), u"Mid App"_s);
            QCOMPARE(awaitTask(winget->installedName(u"Adobe AIR"_s)), u"Adobe AIR"_s);
        }
    }

    // What `winget --version` prints says whether installs run in a pseudo-console: the
    // client's own version before 1.28, the App Installer's since (four parts, or a suffix).
    void versionTellsTheEra_data()
    {
        // printed is the raw --version output, which may carry a line ending; console says whether
        // progress is drawn only in a pseudo-console.
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("console");
        QTest::newRow("1.9") << u"v1.9.25200"_s << false;
        QTest::newRow("client 1.10, App Installer 1.25") << u"v1.10.340"_s << false;
        QTest::newRow("preview before 1.29") << u"v1.5.441-preview"_s << false;
        QTest::newRow("1.28, App Installer's version") << u"v1.28.220"_s << false;
        // 1.29 is the first version that counts as console; 1.28 and everything below it do not.
        QTest::newRow("1.29") << u"v1.29.280"_s << true;
        QTest::newRow("four parts") << u"v1.29.280.0\r\n"_s << true;
        // A suffix such as -preview is ignored, so 1.30.1200-preview counts as 1.30.
        QTest::newRow("later preview") << u"v1.30.1200-preview"_s << true;
        QTest::newRow("no v") << u"1.31.1"_s << true;
        QTest::newRow("a major version 2") << u"v2.0.0"_s << true;
        // Output that holds no version gives false, so such a winget is read through the pipe.
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("no version") << u"Windows Package Manager"_s << false;
    }
    void versionTellsTheEra()
    {
        QFETCH(QString, printed);
        QFETCH(bool, console);
        QCOMPARE(drawsProgressOnlyInConsole(printed), console);
    }

    void keyIsTheLowerCaseId()
    {
        // Includes the empty id, punctuation at the edges of ASCII letters, accented, Turkish,
        // Greek and full-width letters, an emoji and a trailing non-breaking space: in each case
        // the key must be QString::toLower.
        const QStringList ids = {u""_s,
                                 u"7zip.7zip"_s,
                                 u"Microsoft.VisualStudioCode"_s,
                                 u"AZaz@[`{09"_s,
                                 u"9NBLGGH42THS"_s,
                                 u"Ärger.ÖL"_s,
                                 u"İstanbul.App"_s,
                                 u"ΣΊΣΥΦΟΣ.X"_s,
                                 u"Ａｃｍｅ"_s,
                                 u"Adobe AIR 😀"_s,
                                 u"Vendor100.Package…"_s,
                                 u"Foxit Reader_is1\u00a0"_s};
        // IdKeys reuses a buffer between calls, which the check below relies on.
        IdKeys keys;
        for (const QString &id : ids) {
            QCOMPARE(InstalledInfo::keyOf(id), id.toLower());
            QCOMPARE(keys.keyOf(id), id.toLower());
        }
        // A key kept from the buffer keeps its text when the buffer takes the next id.
        const QString kept = keys.keyOf(u"Vendor.First"_s);
        QCOMPARE(keys.keyOf(u"Other.Second"_s), u"other.second"_s);
        QCOMPARE(kept, u"vendor.first"_s);
    }

    // Each output is read as it comes; the result is the same whichever run ends last: the
    // export file's ids first, then the ids only the list table shows, with their versions.
    void installedReadsTheRunsInEitherOrder_data()
    {
        // The first winget argument that makes the fake alias sleep for 0.5 s before it runs the
        // simulator.
        QTest::addColumn<QByteArray>("slowCommand");
        QTest::newRow("export ends last") << QByteArray("export");
        QTest::newRow("list ends last") << QByteArray("list");
    }
    void installedReadsTheRunsInEitherOrder()
    {
        QFETCH(QByteArray, slowCommand);
        SimMachine machine(machineWith({
            package(u"7zip.7zip"_s, u"7-Zip"_s, u"winget"_s, u"24.09"_s,
                    installedAs(u"23.01"_s, u"7-Zip 23.01 (x64)"_s)),
            package(u"Adobe AIR"_s, u"Adobe AIR"_s, QString(), QString(),
                    installedAs(u"32.0.0.125"_s, u"Adobe AIR"_s)),
            package(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"2.47.1"_s,
                    installedAs(u"2.47.1"_s, u"Git"_s)),
        }));
#ifdef Q_OS_WIN
        QSKIP("a batch file cannot stand for the alias's winget.exe");
#endif
        // winget that takes its time over one of the two commands.
        fakeWingetAlias(machine, "[ \"$1\" = " + slowCommand + " ] && sleep 0.5\nexec \""
                                     + machine.simBin().toUtf8() + "/winget\" \"$@\"");
        auto winget = located();

        const InstalledInfo info = awaitTask(winget->installed());
        // The same order either way: the exported ids first, then the adobe air entry that only
        // the list shows.
        QCOMPARE(info.ids, (QStringList{u"7zip.7zip"_s, u"git.git"_s, u"adobe air"_s}));
        QCOMPARE(info.versions, (QHash<QString, QString>{{u"7zip.7zip"_s, u"23.01"_s},
                                                         {u"git.git"_s, u"2.47.1"_s},
                                                         {u"adobe air"_s, u"32.0.0.125"_s}}));
        QCOMPARE(info.names.value(u"adobe air"_s), u"Adobe AIR"_s);
        // Only the two exported packages become records, in the export's order.
        QCOMPARE(info.packages.size(), 2);
        QCOMPARE(info.packages.at(0).name, u"7-Zip 23.01 (x64)"_s);
        QCOMPARE(info.packages.at(1).id, u"Git.Git"_s);
    }

    // The list table is read into the scan as its rows arrive. Rows that turn out to have been
    // cut at a start that is no column (a Korean title with a blank) are read anew.
    void installedReadsRowsCutAnew()
    {
        SimMachine machine(machineWith({
            package(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"2.44.0"_s,
                    installedAs(u"2.43.0"_s, u"Git"_s)),
        }));
#ifdef Q_OS_WIN
        QSKIP("a batch file cannot stand for the alias's winget.exe");
#endif
        // Prints a header, a separator and the first row, waits 0.5 s, then prints a row whose
        // Hangul title shifts the columns; every other command goes to the simulator.
        fakeWingetAlias(machine, "if [ \"$1\" = list ]; then\n"
                                 "  printf '이름         장치 ID          버전\\n'\n"
                                 "  printf -- '---------------------------------\\n'\n"
                                 "  printf 'Git          Git.Git          2.43.0\\n'\n"
                                 "  sleep 0.5\n"
                                 "  printf '카카오톡     Kakao.KakaoTalk  3.9.2\\n'\n"
                                 "  exit 0\n"
                                 "fi\n"
                                 "exec \""
                                     + machine.simBin().toUtf8() + "/winget\" \"$@\"");
        auto winget = located();

        const InstalledInfo info = awaitTask(winget->installed());
        // The late row is read anew into the right id, version and name instead of into cut cells.
        QCOMPARE(info.ids, (QStringList{u"git.git"_s, u"kakao.kakaotalk"_s}));
        QCOMPARE(info.versions, (QHash<QString, QString>{{u"git.git"_s, u"2.43.0"_s},
                                                         {u"kakao.kakaotalk"_s, u"3.9.2"_s}}));
        QCOMPARE(info.names, (QHash<QString, QString>{{u"git.git"_s, u"Git"_s},
                                                      {u"kakao.kakaotalk"_s, u"카카오톡"_s}}));
        // The export still comes from the simulator, where only the first package exists, so there
        // is one record.
        QCOMPARE(info.packages.size(), 1);
        QCOMPARE(info.packages.at(0).name, u"Git"_s);
    }

    // A list table beyond the capture limit is not read into memory whole, and what was read
    // is no answer: the scan fails, naming the cut.
    void installedRefusesAListBeyondTheCaptureLimit()
    {
        // A registry entry whose display name is longer than the limit on its own (the
        // registry sets none); the modern era never cuts a cell.
        const QString hugeName(kCaptureLimit + 1024, u'x');
        SimMachine machine(machineWith(
            {
                package(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"2.44.0"_s,
                        installedAs(u"2.43.0"_s, u"Git"_s)),
                package(u"ARP\\Machine\\X64\\Broken"_s, u"Broken"_s, QString(), QString(),
                        installedAs(u"1.0"_s, hugeName)),
            },
            u"modern"_s, u"1.29.280"_s));
        auto winget = located();
        const InstalledInfo info = awaitTask(winget->installed());
        // The failure is the only one, and its message carries the limit's value.
        QCOMPARE(
            info.failures,
            QStringList{u"winget list printed more than %1 characters; its table was cut"_s.arg(
                kCaptureLimit)});
    }

    void presenceKeepsUnknownApart()
    {
        SimMachine machine(machineWith({
            package(u"Mozilla.Firefox"_s, u"Firefox"_s, u"winget"_s, u"133.0"_s,
                    installedAs(u"133.0"_s, u"Mozilla Firefox (x64 en-US)"_s)),
        }));
        auto winget = located();
        // Presence and isInstalled match the id in any casing.
        QCOMPARE(awaitTask(winget->presence(u"mozilla.firefox"_s)), Presence::Installed);
        QVERIFY(awaitTask(winget->isInstalled(u"MOZILLA.FIREFOX"_s)));
        // With the version its row lists, for telling an update that did not happen.
        const Listing listed = awaitTask(winget->listing(u"mozilla.firefox"_s));
        QCOMPARE(listed.presence, Presence::Installed);
        QCOMPARE(listed.version, u"133.0"_s);
        // An absent package's listing carries no version.
        QCOMPARE(awaitTask(winget->listing(u"Git.Git"_s)).version, std::nullopt);
        QCOMPARE(awaitTask(winget->presence(u"Git.Git"_s)), Presence::Absent);
        QVERIFY(!awaitTask(winget->isInstalled(u"Git.Git"_s)));
        // The last call was isInstalled's exact-id list; its arguments show how each single-id
        // lookup asks winget.
        QCOMPARE(lastCallArgs(machine),
                 (QStringList{u"list"_s, u"--id"_s, u"Git.Git"_s, u"-e"_s,
                              u"--accept-source-agreements"_s, u"--disable-interactivity"_s}));
    }

    void isInstalledEndsTheChildAtItsLimit()
    {
        QJsonObject state = machineWith(
            {package(u"A.B"_s, u"AB"_s, u"winget"_s, u"1.0"_s, installedAs(u"1.0"_s, u"AB"_s))});
        SimMachine machine(state);
        Timings timings = shortTimings();
        // 400 ms, set before locate; the locate probe has its own limit and is not slowed.
        timings.installedCheckLimit = 400ms;
        auto winget = located(timings);
        // Opening the sources now takes far longer than the limit.
        QJsonObject slow = machine.state();
        // The slow source opening is set only after locate, so that only the two lookups run into
        // it.
        slow.insert(u"winget"_s, QJsonObject{{u"era"_s, u"classic"_s}, {u"openMs"_s, 60000}});
        machine.setState(slow);
        QElapsedTimer clock;
        clock.start();
        // Ended at its limit, the lookup cannot tell and reports Unknown rather than Absent.
        QCOMPARE(awaitTask(winget->presence(u"A.B"_s)), Presence::Unknown);
        QVERIFY(!awaitTask(winget->isInstalled(u"A.B"_s)));
        // Far below the 60 s that opening the sources takes: the limits ended both.
        QVERIFY(clock.elapsed() < 30'000);
        QVERIFY(test::noChildProcessesLeft());
    }

    void searchReadsOneSource()
    {
        SimMachine machine(machineWith({
            package(u"VideoLAN.VLC"_s, u"VLC media player"_s, u"winget"_s, u"3.0.21"_s),
            package(u"XPDM1ZW6815MQM"_s, u"VLC"_s, u"msstore"_s, u"3.0"_s),
        }));
        auto winget = located();
        // A search in one source: the store's match for the same words is not returned.
        const QList<WingetPackage> found = awaitTask(winget->search(u"vlc media"_s, u"winget"_s));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).id, u"VideoLAN.VLC"_s);
        QCOMPARE(found.at(0).name, u"VLC media player"_s);
        QCOMPARE(found.at(0).version, u"3.0.21"_s);
        QCOMPARE(found.at(0).source, u"winget"_s);
        QCOMPARE(lastCallArgs(machine),
                 (QStringList{u"search"_s, u"vlc media"_s, u"--source"_s, u"winget"_s,
                              u"--accept-source-agreements"_s, u"--disable-interactivity"_s}));
        const QList<WingetPackage> store = awaitTask(winget->search(u"vlc"_s, u"msstore"_s));
        QCOMPARE(store.size(), 1);
        // The store's result reports its version as "Unknown" although the machine lists 3.0.
        QCOMPARE(store.at(0).version, u"Unknown"_s);
        QVERIFY(awaitTask(winget->search(u"nothing-like-this"_s, u"winget"_s)).isEmpty());
    }

    // Before 1.29 through a pipe; from 1.29 on (known by the version winget prints) through a
    // pseudo-console, where the modern era draws its progress. A modern winget that reports an
    // older version is read through the pipe and shows none.
    void installStreamsAndChangesTheMachine_data()
    {
        QTest::addColumn<QString>("era");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("progress");
        // The classic era draws progress even through the pipe; the modern era draws it only in
        // the pseudo-console.
        QTest::newRow("classic, pipe") << u"classic"_s << u"1.9.25200"_s << true;
        QTest::newRow("modern, pipe") << u"modern"_s << u"1.9.25200"_s << false;
        QTest::newRow("modern, pseudo-console") << u"modern"_s << u"1.29.280"_s << true;
        // A four-part version above 1.29 also selects the pseudo-console.
        QTest::newRow("modern, App Installer's version") << u"modern"_s << u"1.30.1200.0"_s << true;
    }
    void installStreamsAndChangesTheMachine()
    {
        QFETCH(QString, era);
        QFETCH(QString, version);
        QFETCH(bool, progress);
        SimMachine machine(
            machineWith({package(u"Git.Git"_s, u"Git"_s, u"winget"_s, u"2.47.1"_s,
                                 {{u"install"_s, QJsonObject{{u"durationMs"_s, 400}}}})},
                        era, version));
        auto winget = located();
        // The override is given with blanks around it and the extra arguments as one string.
        const Streamed s = install(*winget, u"Git.Git"_s, u"winget"_s, u"--scope machine"_s,
                                   u" /S /D=C:\\Apps "_s);
        QCOMPARE(s.code, 0);
        // The echoed command holds the override trimmed and quoted, with the extra arguments after
        // it.
        QCOMPARE(s.lines.first(),
                 u"> winget install --id Git.Git -e --source winget --accept-package-agreements "
                 "--accept-source-agreements --silent --disable-interactivity --override "
                 "\"/S /D=C:\\Apps\" --scope machine"_s);
        // The ten fixed arguments run from install through --disable-interactivity, so index 10
        // starts at --override; the extra string is split at its blank.
        QCOMPARE(lastCallArgs(machine).mid(10),
                 (QStringList{u"--override"_s, u"/S /D=C:\\Apps"_s, u"--scope"_s, u"machine"_s}));
        QVERIFY(s.lines.contains(u"Found Git [Git.Git] Version 2.47.1"_s));
        QCOMPARE(s.lines.last(), u"Successfully installed"_s);
        // No bar glyphs reach the streamed lines, whichever transport was used.
        for (const QString &line : s.lines)
            QVERIFY2(!line.contains(u'█') && !line.contains(u'▒'), qPrintable(line));
        QCOMPARE(!s.progress.isEmpty(), progress);
        if (progress) {
            // When progress is drawn, it never falls back and it ends at exactly 1.0.
            QCOMPARE(s.progress.last(), 1.0);
            QVERIFY(std::is_sorted(s.progress.begin(), s.progress.end()));
        }
        // The machine now lists the installed version, taken from the available 2.47.1.
        QCOMPARE(packageState(machine, u"Git.Git"_s)
                     .value(u"installed")
                     .toObject()
                     .value(u"version")
                     .toString(),
                 u"2.47.1"_s);
        QVERIFY(awaitTask(winget->isInstalled(u"git.git"_s)));
    }

    // Every outcome the queue must tell apart.
    void installOutcomes_data()
    {
        // pkg is the whole package entry, code is winget's exit code, installedAfter is the
        // lookup's answer after the run, and lastLine is the last streamed line.
        QTest::addColumn<QJsonObject>("pkg");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("installedAfter");
        QTest::addColumn<QString>("lastLine");
        // One package A.B at version 2.0 whose install behaves as the given object says.
        const auto behaving = [](const QJsonObject &install) {
            return package(u"A.B"_s, u"AB"_s, u"winget"_s, u"2.0"_s, {{u"install"_s, install}});
        };
        QTest::newRow("not in the source")
            << behaving({}) << u"No.Such"_s << QString() << qint64(0x8A150014) << false
            << u"No package found matching input criteria."_s;
        QTest::newRow("installer failed")
            << behaving({{u"installerExitCode"_s, 1603}}) << u"A.B"_s << QString()
            << qint64(0x8A150006) << false << u"Installer failed with exit code: 1603"_s;
        // The installer failed and its program was still installed, so the code alone cannot tell
        // whether the package is there.
        QTest::newRow("failed but installed")
            << behaving({{u"installerExitCode"_s, 1603}, {u"installs"_s, true}}) << u"A.B"_s
            << QString() << qint64(0x8A150006) << true
            << u"Installer failed with exit code: 1603"_s;
        // Installer exit 3010 gives a code of its own, and the package counts as installed.
        QTest::newRow("restart required")
            << behaving({{u"installerExitCode"_s, 3010}}) << u"A.B"_s << QString()
            << qint64(0x8A150109) << true
            << u"Successfully installed. Restart your PC to finish installation."_s;
        QTest::newRow("hash mismatch")
            << behaving({{u"hashMismatch"_s, true}}) << u"A.B"_s << QString() << qint64(0x8A150011)
            << false
            << u"Installer hash does not match; this cannot be overridden when running as admin"_s;
        QTest::newRow("cancelled")
            << behaving({{u"exitCode"_s, u"0x800704C7"_s}}) << u"A.B"_s << QString()
            << qint64(0x800704C7) << false << u"Successfully installed"_s;
        QJsonObject current
            = package(u"A.B"_s, u"AB"_s, u"winget"_s, u"2.0"_s, installedAs(u"2.0"_s, u"AB"_s));
        // Same version already installed: with no extra arguments and with --no-upgrade, each case
        // gives its own code.
        QTest::newRow("already installed, no update")
            << current << u"A.B"_s << QString() << qint64(0x8A15002B) << true
            << u"No newer package versions are available from the configured sources."_s;
        QTest::newRow("already installed, no upgrade")
            << current << u"A.B"_s << u"--no-upgrade"_s << qint64(0x8A150061) << true
            << u"A package version is already installed. Installation cancelled."_s;
        QTest::newRow("unknown argument")
            << behaving({}) << u"A.B"_s << u"--bogus"_s << qint64(0x8A150002) << false
            << u"Argument name was not recognized for the current command: '--bogus'"_s;
    }
    void installOutcomes()
    {
        QFETCH(QJsonObject, pkg);
        QFETCH(QString, id);
        QFETCH(QString, extra);
        QFETCH(qint64, code);
        QFETCH(bool, installedAfter);
        QFETCH(QString, lastLine);
        SimMachine machine(machineWith({pkg}));
        auto winget = located();
        // An empty extra column becomes nullopt, so no extra arguments are passed at all.
        const Streamed s = install(*winget, id, u"winget"_s,
                                   extra.isEmpty() ? std::nullopt : std::optional(extra));
        QCOMPARE(quint32(s.code), quint32(code));
        QCOMPARE(s.lines.last(), lastLine);
        // Always asks about A.B, so the "not in the source" row checks that the package was not
        // installed.
        QCOMPARE(awaitTask(winget->isInstalled(u"A.B"_s)), installedAfter);
    }

    void hangingInstallIsKilledAtTheLimit()
    {
        SimMachine machine(
            machineWith({package(u"A.B"_s, u"AB"_s, u"winget"_s, u"2.0"_s,
                                 {{u"install"_s, QJsonObject{{u"hang"_s, true}}}})}));
        // Seconds beyond what winget does before it hangs (under wine more than the 800 ms this
        // once was): the lines up to the hang must all be there.
        Timings timings = shortTimings();
        // Ten seconds, well beyond what winget does before the hang, so every line printed before
        // it is captured.
        timings.streamedRunLimit = 10s;
        auto winget = located(timings);
        const Streamed s = install(*winget, u"A.B"_s);
        // The run is ended at the limit and reported with kExitTimedOut, not with any code of
        // winget's.
        QCOMPARE(s.code, kExitTimedOut);
        // A timeout note naming the limit in seconds is appended after the last line winget
        // printed.
        QCOMPARE(s.lines.last(), u"פסק זמן (10 שניות) – winget נעצר"_s);
        QVERIFY(s.lines.contains(u"Starting package install..."_s));
        // The description of the timeout code also takes the limit, here 10 s, and names it.
        QCOMPARE(describeExitCode(s.code, timings.streamedRunLimit),
                 u"פסק זמן – ההתקנה לא הסתיימה תוך 10 שניות"_s);
        QVERIFY(test::noChildProcessesLeft());
    }

    void uninstallOutcomes_data()
    {
        // behaviour is stored under the package's "uninstall" key; after is the package's presence
        // once the run ends.
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<Presence>("after");
        QTest::newRow("removed") << QJsonObject{} << u"A.B"_s << qint64(0) << Presence::Absent;
        QTest::newRow("not installed")
            << QJsonObject{} << u"C.D"_s << qint64(0x8A150014) << Presence::Absent;
        QTest::newRow("uninstaller failed")
            << QJsonObject{{u"uninstallerExitCode"_s, 1603}} << u"A.B"_s << qint64(0x8A150030)
            << Presence::Installed;
        // Exit code 0 with the program still installed: only the presence check afterwards shows
        // it.
        QTest::newRow("leaves the program behind") << QJsonObject{{u"leavesInstalled"_s, true}}
                                                   << u"A.B"_s << qint64(0) << Presence::Installed;
        // Uninstaller exit 3010 gives the same code as a restart-requiring install, and the
        // package is gone.
        QTest::newRow("restart required") << QJsonObject{{u"uninstallerExitCode"_s, 3010}}
                                          << u"A.B"_s << qint64(0x8A150109) << Presence::Absent;
    }
    void uninstallOutcomes()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(QString, id);
        QFETCH(qint64, code);
        QFETCH(Presence, after);
        // A.B is installed at 1.0 in every row, so only the uninstall behaviour and the id vary.
        QJsonObject extra = installedAs(u"1.0"_s, u"AB 1.0"_s);
        extra.insert(u"uninstall"_s, behaviour);
        SimMachine machine(machineWith({package(u"A.B"_s, u"AB"_s, u"winget"_s, u"1.0"_s, extra)}));
        auto winget = located();
        const Streamed s = uninstall(*winget, id);
        QCOMPARE(quint32(s.code), quint32(code));
        // The uninstall echo names no source and no package agreements, unlike the install command
        // line.
        QCOMPARE(s.lines.first(), u"> winget uninstall --id "_s + id
                                      + u" -e --accept-source-agreements --silent "
                                        "--disable-interactivity"_s);
        QCOMPARE(awaitTask(winget->presence(id)), after);
    }
};

// A QCoreApplication without a GUI; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestWinget)
#include "tst_winget.moc"
