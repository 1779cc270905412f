// The system check's checks, each against a simulated machine where it passes and one (or
// more) where it fails, and the repair of winget's sources, which runs only when asked for.
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "state/system_check_texts.h"
#include "state/system_checks.h"
#include "uninstaller/elevation.h"
#include "winget/winget.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;
using tolvane::test::SimMachine;
namespace t = tolvane::system_check_texts;

namespace {

#ifdef Q_OS_WIN
// The Windows tests run under wine here: its ConPTY gives a child no console output, and its
// offscreen session has no desktop shell to take the user's token from.
constexpr char kNotUnderWine[]
    = "checked on Linux; wine has no working ConPTY and no desktop shell";
#endif

// Builds the one set of Timings that runCheck, allChecksRepairNothing and resettingTheSources all
// pass on, so every probe, check and reset in these tests runs under the same limits.
Timings shortTimings()
{
    Timings timings;
    timings.drain = 100ms;
    timings.locateProbeLimit = 20s;
    timings.elevationProbeLimit = 20s;
    timings.systemCheckLimit = 20s;
    // Ends the process-tree script; long enough for it to start its child and say so.
    timings.treeCheckLimit = 3s;
    return timings;
}

// What a machine lacks beyond its machine file.
enum class Lack { Nothing, Alias, OwnAlias, Cmd, DataFolder };

// Builds a machine file that is elevated and has winget answering version 1.9.25200. Each key of
// extra replaces the default key of the same name whole. For example, machine({{"elevated",
// false}}) gives an unelevated machine with the same winget, while an extra "winget" key replaces
// the entire winget object, version included.
QJsonObject machine(const QJsonObject &extra = {})
{
    QJsonObject data{{u"elevated"_s, true},
                     {u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data.insert(it.key(), it.value());
    return data;
}

// Gives a "winget" entry that holds the default version plus one more key. Because machine()
// replaces the default entry whole, the version is repeated here so it is not lost. With key
// "version", the later pair replaces the first, so wingetWith("version", "1.29.280") yields that
// version alone.
QJsonObject wingetWith(const QString &key, const QJsonValue &value)
{
    return {{u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s}, {key, value}}}};
}

// Runs the one check named by id against whatever machine the caller's SimMachine has set up, and
// returns its result. Only "data-folder" reads dataFolder, which is why the other tests pass an
// empty string. Any id not matched before the winget lookup falls through to sourcesCheck.
SystemCheck runCheck(const QString &id, const QString &dataFolder)
{
    const Timings timings = shortTimings();
    if (id == u"elevation")
        return elevationCheck(awaitTask(isElevated(timings.elevationProbeLimit)));
    if (id == u"pseudo-console")
        return awaitTask(consoleCheck(timings));
    if (id == u"unelevated-run")
        return awaitTask(unelevatedRunCheck(timings));
    if (id == u"process-tree")
        return awaitTask(treeCheck(timings));
    if (id == u"data-folder")
        return dataFolderCheck(dataFolder);
    // Locating winget is shared by the winget and sources checks. The sources check is given
    // found, so with no winget it reports the sources as unchecked instead of querying them, as
    // the "sources: no winget" row expects.
    Winget winget(timings);
    const bool found = awaitTask(winget.locate());
    if (id == u"winget")
        return wingetCheck(winget, found);
    return awaitTask(sourcesCheck(winget, found));
}

} // namespace

class TestSystemChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts watching before any check spawns a child process, so that cleanupTestCase can fail
    // the run if any check left one alive.
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    // Each row gives the check's id, its machine file, and what the machine lacks beyond that
    // file. It also gives the expected outcome, a text that the verdict must contain rather than
    // equal, and the exact next step, which is empty whenever the check passes.
    void eachCheckOnAGoodAndABadMachine_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("machineFile");
        QTest::addColumn<Lack>("lack");
        QTest::addColumn<CheckOutcome>("outcome");
        QTest::addColumn<QString>("verdictHolds");
        QTest::addColumn<QString>("nextStep");
        using enum CheckOutcome;
        QTest::newRow("elevation: elevated")
            << u"elevation"_s << machine() << Lack::Nothing << Passed << t::elevated << QString();
        QTest::newRow("elevation: not elevated")
            << u"elevation"_s << machine({{u"elevated"_s, false}}) << Lack::Nothing << Failed
            << t::notElevated << t::elevateStep;
        QTest::newRow("winget: the verified alias, classic")
            << u"winget"_s << machine() << Lack::Nothing << Passed
            << t::wingetVerified.arg(u"v1.9.25200"_s, t::eraClassic) << QString();
        // For the modern version, only the era's text is required in the verdict, not the whole
        // verified-alias sentence.
        QTest::newRow("winget: the verified alias, modern")
            << u"winget"_s << machine(wingetWith(u"version"_s, u"1.29.280"_s)) << Lack::Nothing
            << Passed << t::eraModern << QString();
        QTest::newRow("winget: no alias") << u"winget"_s << machine() << Lack::Alias << Failed
                                          << t::wingetMissing << t::installAppInstallerStep;
        QTest::newRow("winget: another package's alias")
            << u"winget"_s << machine() << Lack::OwnAlias << Failed
            << t::wingetOtherPackage.arg(u"Contoso.Tools_8wekyb3d8bbwe"_s)
            << t::reinstallAppInstallerStep;
        QTest::newRow("winget: no answer to --version")
            << u"winget"_s << machine(wingetWith(u"fails"_s, QJsonObject{{u"--version"_s, 1}}))
            << Lack::Nothing << Failed << t::wingetSilent << t::reinstallAppInstallerStep;
        QTest::newRow("sources: they answer") << u"sources"_s << machine() << Lack::Nothing
                                              << Passed << t::sourcesAnswer << QString();
        QTest::newRow("sources: data missing")
            << u"sources"_s << machine(wingetWith(u"sourceError"_s, u"0x8A15000F"_s))
            << Lack::Nothing << Failed << u"0x8A15000F"_s << t::resetSourcesStep;
        QTest::newRow("sources: no winget") << u"sources"_s << machine() << Lack::Alias << Failed
                                            << t::sourcesUnchecked << t::fixWingetFirst;
        QTest::newRow("pseudo-console: its text comes back")
            << u"pseudo-console"_s << machine() << Lack::Nothing << Passed << t::consoleWorks
            << QString();
        QTest::newRow("pseudo-console: nothing can run in it")
            << u"pseudo-console"_s << machine() << Lack::Cmd << Failed
            << t::consoleFailed.arg(QString()) << t::consoleStep;
        QTest::newRow("unelevated run: unelevated")
            << u"unelevated-run"_s << machine() << Lack::Nothing << Passed << t::unelevatedWorks
            << QString();
        QTest::newRow("unelevated run: elevated all the same")
            << u"unelevated-run"_s << machine({{u"desktopUserElevated"_s, true}}) << Lack::Nothing
            << Failed << t::unelevatedElevated << t::uacStep;
        QTest::newRow("unelevated run: it fails")
            << u"unelevated-run"_s << machine({{u"whoami"_s, QJsonObject{{u"fails"_s, true}}}})
            << Lack::Nothing << Failed << u"0x1"_s << t::desktopStep;
        QTest::newRow("process tree: the child ends with it")
            << u"process-tree"_s << machine() << Lack::Nothing << Passed << t::treeEnded
            << QString();
#ifndef Q_OS_WIN
        // This row is built only off Windows, so on Windows the process-tree check is tried only
        // on a machine where it passes.
        QTest::newRow("process tree: the child escapes")
            << u"process-tree"_s
            << machine({{u"powershell"_s, QJsonObject{{u"childEscapes"_s, true}}}}) << Lack::Nothing
            << Failed << t::treeSurvived << t::treeStep;
#endif
        QTest::newRow("data folder: writable") << u"data-folder"_s << machine() << Lack::Nothing
                                               << Passed << t::dataFolderWritable << QString();
        QTest::newRow("data folder: a file stands in its way")
            << u"data-folder"_s << machine() << Lack::DataFolder << Failed
            << t::dataFolderNotWritable << t::dataFolderStep;
    }
    // Sets up the simulated machine, removes or breaks the one thing the row's lack names, runs
    // that single check, and compares its id, outcome, verdict, next step and offered repair.
    void eachCheckOnAGoodAndABadMachine()
    {
        QFETCH(QString, id);
        QFETCH(QJsonObject, machineFile);
        QFETCH(Lack, lack);
        QFETCH(CheckOutcome, outcome);
        QFETCH(QString, verdictHolds);
        QFETCH(QString, nextStep);
#ifdef Q_OS_WIN
        // The two checks that need a working pseudo-console or a desktop shell are skipped on
        // Windows, for the reason kNotUnderWine gives.
        if (id == u"pseudo-console" || id == u"unelevated-run")
            QSKIP(kNotUnderWine);
#endif
        SimMachine sim(machineFile);
        // The data folder lies under a "Roaming" folder inside the simulated machine, so
        // Lack::DataFolder can block it by putting a file at that path.
        const QString dataFolder = sim.folder() + u"/Roaming/Brimcote/Tolvane"_s;
        switch (lack) {
        case Lack::Nothing:
            break;
        case Lack::Alias:
            sim.removeWingetAlias();
            break;
        // The alias is the App Installer's own in every field but its package. The check names
        // that package in its verdict and asks for a reinstall.
        case Lack::OwnAlias: {
            AppExecAlias other = SimMachine::appInstallerAlias();
            other.package = u"Contoso.Tools_8wekyb3d8bbwe"_s;
            sim.placeWingetAlias(appExecAliasBytes(other));
            break;
        }
        case Lack::Cmd:
            // Programs are looked up only in the simulated machine's folder, so nothing can be
            // started in the pseudo-console, and the check's verdict carries an empty reason.
            sim.findProgramsOnlyIn(sim.folder());
            break;
        case Lack::DataFolder: {
            // Opening for writing only creates the file; it stays on disk after blocker closes it
            // at the end of this scope.
            QFile blocker(sim.folder() + u"/Roaming"_s);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            break;
        }
        }
        const SystemCheck check = runCheck(id, dataFolder);
        QCOMPARE(check.id, id);
        QCOMPARE(check.outcome, outcome);
        QVERIFY2(check.verdict.contains(verdictHolds), qPrintable(check.verdict));
        QCOMPARE(check.nextStep, nextStep);
        // A reset of the sources is offered only when the sources fail on a machine that has
        // winget. A sources failure caused by a missing alias offers no repair.
        QCOMPARE(check.repair == CheckRepair::ResetSources,
                 id == u"sources" && outcome == CheckOutcome::Failed && lack == Lack::Nothing);
    }

    // The check names the file it found: the verified alias, which runs; or the target that
    // made it refuse an alias.
    void wingetNamesWhatItFound()
    {
        // On the default machine, the check's detail is the path of the verified alias it ran.
        SimMachine sim(machine());
        QCOMPARE(runCheck(u"winget"_s, QString()).detail, sim.wingetAliasPath());
        AppExecAlias outside = SimMachine::appInstallerAlias();
        // The target points outside where the check accepts it, so the alias is refused, and the
        // detail names that target instead of the alias path.
        outside.target = u"C:\\Users\\User\\winget.exe"_s;
        sim.placeWingetAlias(appExecAliasBytes(outside));
        const SystemCheck refused = runCheck(u"winget"_s, QString());
        QCOMPARE(refused.verdict, t::wingetTargetOutside);
        QCOMPARE(refused.detail, outside.target);
    }

    // Each row gives the free bytes, or none when unknown, and the verdict expected for drive C:\.
    // Sizes are shown to one decimal: 52,300,000,000 bytes is 52.3, 3,000,000,000 is 3.0 and
    // 400,000,000 is 0.4. These give passed, warning and failed in turn.
    void disk_data()
    {
        QTest::addColumn<std::optional<qint64>>("freeBytes");
        QTest::addColumn<CheckOutcome>("outcome");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("plenty") << std::optional<qint64>(52'300'000'000) << CheckOutcome::Passed
                                << t::diskEnough.arg(u"52.3 ג״ב"_s, u"C:\\"_s);
        QTest::newRow("little") << std::optional<qint64>(3'000'000'000) << CheckOutcome::Warning
                                << t::diskLow.arg(u"3.0 ג״ב"_s, u"C:\\"_s);
        QTest::newRow("almost none") << std::optional<qint64>(400'000'000) << CheckOutcome::Failed
                                     << t::diskLow.arg(u"0.4 ג״ב"_s, u"C:\\"_s);
        QTest::newRow("unknown") << std::optional<qint64>() << CheckOutcome::Warning
                                 << t::diskUnknown.arg(u"C:\\"_s);
    }
    void disk()
    {
        QFETCH(std::optional<qint64>, freeBytes);
        QFETCH(CheckOutcome, outcome);
        QFETCH(QString, verdict);
        const SystemCheck check = diskCheck(freeBytes, u"C:\\"_s);
        QCOMPARE(check.outcome, outcome);
        QCOMPARE(check.verdict, verdict);
        // A next step is offered only for low space. For example, the "unknown" row warns but
        // offers none.
        QCOMPARE(check.nextStep.isEmpty(), outcome == CheckOutcome::Passed || !freeBytes);
    }

    // All of them, in order; a failing source is left as it is: its repair is only offered.
    void allChecksRepairNothing()
    {
        // The sources fail on this machine, so a full run shows whether that failure is only
        // reported or also repaired.
        SimMachine sim(machine(wingetWith(u"sourceError"_s, u"0x8A15000F"_s)));
        const QList<SystemCheck> checks
            = awaitTask(runSystemChecks(sim.folder() + u"/data"_s, shortTimings()));
        QStringList ids;
        for (const SystemCheck &check : checks)
            ids << check.id;
        QCOMPARE(ids, (QStringList{u"elevation"_s, u"winget"_s, u"sources"_s, u"pseudo-console"_s,
                                   u"unelevated-run"_s, u"process-tree"_s, u"data-folder"_s,
                                   u"disk"_s}));
        // Index 2 is the sources check, by the order compared just above.
        QCOMPARE(checks.at(2).outcome, CheckOutcome::Failed);
        // No recorded winget call carries "reset", so running all the checks never ran the repair.
        for (const QJsonValue &call : sim.calls())
            QVERIFY(!call[u"args"].toArray().contains(u"reset"_s));
    }

    void resettingTheSources_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::newRow("elevated: reset") << true;
        QTest::newRow("not elevated: winget refuses") << false;
    }
    // The reset runs "winget source reset --force" in every case. On an elevated machine it
    // returns no error, and the sources check afterwards passes. Unelevated, winget refuses, the
    // error carries winget's code, and the sources still fail.
    void resettingTheSources()
    {
        QFETCH(bool, elevated);
        QJsonObject data = machine(wingetWith(u"sourceError"_s, u"0x8A15000F"_s));
        data[u"elevated"_s] = elevated;
        SimMachine sim(data);
        const QString error = awaitTask(resetWingetSources(shortTimings()));
        QCOMPARE(error.isEmpty(), elevated);
        if (!elevated)
            QVERIFY2(error.contains(u"0x8A150019"_s), qPrintable(error));
        const QJsonArray calls = sim.calls();
        QCOMPARE(calls.last()[u"args"].toArray(),
                 (QJsonArray{u"source"_s, u"reset"_s, u"--force"_s}));
        QCOMPARE(runCheck(u"sources"_s, QString()).outcome,
                 elevated ? CheckOutcome::Passed : CheckOutcome::Failed);
    }
};

// Runs the slots with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSystemChecks)
#include "tst_system_checks.moc"
