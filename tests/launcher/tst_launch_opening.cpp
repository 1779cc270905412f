// The shared inventory scan and the answer cache, and opening through explorer.exe: the
// simulator records explorer's arguments, which must be exactly these.
#include "await_task.h"
#include "child_processes.h"
#include "launcher_machine.h"
#include "sim_machine.h"

#include "launcher/explorer_open.h"
#include "launcher/launch_cache.h"
#include "platform/process_runner.h"
#include "state/app_state.h"

#include <QCoroTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

// Openings through explorer.exe are started, not waited for: a generous wait for the
// simulator to start and record them, which a loaded machine under wine may take seconds to do.
constexpr int kDetachedCallsWait = 60'000;

// A scan that takes a moment and counts how often it ran.
struct FakeScans
{
    // Counts how many scans have begun. It is raised before the sleep, so a second scan shows up
    // even while the first is still pending.
    int started = 0;
    // Set after the 30 ms sleep and before the failure check, so it is true even when the scan
    // throws.
    bool finished = false;
    // When set, run throws ProcessStartError after sleeping, as a real scan does when powershell
    // cannot start.
    bool fail = false;

    // The lambda captures this, so the FakeScans object must outlive the cache that holds the
    // scanner. Each call starts a new coroutine.
    InventoryScanner scanner()
    {
        return [this] {
            return run(this);
        };
    }
    // The 30 ms sleep keeps the scan pending, so resolutions requested in the meantime have to
    // wait on it. The only Start app in the result is "Foo" with the id Foo_1!App, so "Foo"
    // resolves through the Start menu and any other name finds nothing.
    static QCoro::Task<Inventory> run(FakeScans *self)
    {
        ++self->started;
        co_await QCoro::sleepFor(30ms);
        self->finished = true;
        if (self->fail)
            throw ProcessStartError("powershell: not found");
        Inventory inventory;
        inventory.startApps.append({{u"n"_s, u"Foo"_s}, {u"id"_s, u"Foo_1!App"_s}});
        co_return inventory;
    }
};

// An installed-name lookup that never knows a name, leaving resolution to the id, list name and
// source.
std::optional<QString> noInstalledName(const QString &)
{
    return std::nullopt;
}

// Keeps only the calls whose "tool" equals the given name, and returns each one's argument array
// in the order the simulator recorded them.
QJsonArray callsOf(const test::SimMachine &machine, const QString &tool)
{
    QJsonArray found;
    for (const QJsonValue &call : machine.calls()) {
        if (call[u"tool"].toString() == tool)
            found.append(call[u"args"]);
    }
    return found;
}

// AppState's operations take a shared AppEntry, so this helper fills in just the three fields the
// resolution reads.
std::shared_ptr<AppEntry> entry(const QString &id, const QString &name, const QString &source)
{
    auto made = std::make_shared<AppEntry>();
    made->id = id;
    made->name = name;
    made->source = source;
    return made;
}

} // namespace

// Covers LaunchCache, which shares one scan among the resolutions waiting for it and keeps their
// answers, and AppState's opening operations, which end in explorer.exe calls that the simulator
// records.
class TestLaunchOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void waitingResolutionsShareOneScan();
    void failedScanFailsEveryWaiterUntilCleared();
    void installedNameIsReadAfterTheScan();

    void explorerGetsExactlyTheArguments();

    void openingTwiceScansAndResolvesOnce();
    void storeAppOpensItsFolderAndStartsByAddress();
    void installFolderOnlyHasNothingToStart();
    void failedScanEndsTheOperationSilently();
};

void TestLaunchOpening::initTestCase()
{
    test::watchForAbandonedProcesses();
}

void TestLaunchOpening::cleanupTestCase()
{
    QVERIFY(test::noChildProcessesLeft());
}

// All three resolutions are requested before any is awaited. "FOO.foo" differs from "Foo.Foo" only
// in case, so it gets the same answer, and only two answers are stored. "Bar" has no Start app in
// the fake inventory, so it gets the not-found answer.
void TestLaunchOpening::waitingResolutionsShareOneScan()
{
    FakeScans scans;
    LaunchCache cache(scans.scanner());
    QVERIFY(!cache.hasScan());
    auto first = cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName);
    auto second = cache.resolve(u"Bar.Bar"_s, u"Bar"_s, u"winget"_s, noInstalledName);
    auto again = cache.resolve(u"FOO.foo"_s, u"Foo"_s, u"winget"_s, noInstalledName);
    // The Start app named "Foo" gives its id, prefixed with shell:AppsFolder\, as the target.
    QCOMPARE(awaitTask(std::move(first)).target, u"shell:AppsFolder\\Foo_1!App"_s);
    QCOMPARE(awaitTask(std::move(second)).via, u"לא נמצא קובץ הפעלה"_s);
    QCOMPARE(awaitTask(std::move(again)).via, u"תפריט התחל"_s);
    QCOMPARE(scans.started, 1);
    QCOMPARE(cache.answers().size(), 2); // by lower-case id
    // find takes the id in any case, because answers are keyed by the lower-case id.
    QCOMPARE(cache.find(u"foo.FOO"_s)->via, u"תפריט התחל"_s);

    // Cached answers need no scan; after clear the next resolution scans afresh.
    awaitTask(cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName));
    QCOMPARE(scans.started, 1);
    // Clearing drops both the stored answers and the finished scan, so the next resolution starts
    // scan number 2.
    cache.clear();
    QVERIFY(!cache.find(u"foo.foo"_s));
    awaitTask(cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName));
    QCOMPARE(scans.started, 2);
}

void TestLaunchOpening::failedScanFailsEveryWaiterUntilCleared()
{
    FakeScans scans;
    scans.fail = true;
    LaunchCache cache(scans.scanner());
    auto first = cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName);
    auto second = cache.resolve(u"Bar.Bar"_s, u"Bar"_s, u"winget"_s, noInstalledName);
    // Both waiters share the one failed scan, so both receive its ProcessStartError.
    QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(std::move(first)));
    QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(std::move(second)));
    // A later resolution fails at once with the same error, without another scan.
    QVERIFY_THROWS_EXCEPTION(
        ProcessStartError,
        awaitTask(cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName), 5ms));
    QCOMPARE(scans.started, 1);
    // A failed resolution stores no answer.
    QVERIFY(cache.answers().isEmpty());

    scans.fail = false;
    // Clearing also forgets the stored failure, so this resolution runs a fresh scan, which now
    // succeeds.
    cache.clear();
    QCOMPARE(awaitTask(cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, noInstalledName)).via,
             u"תפריט התחל"_s);
    QCOMPARE(scans.started, 2);
}

void TestLaunchOpening::installedNameIsReadAfterTheScan()
{
    FakeScans scans;
    LaunchCache cache(scans.scanner());
    bool askedAfterScan = false;
    QString askedKey;
    // Records whether the scan had already finished when the lookup was asked, and which key it
    // was given. The test expects the lower-case id "foo.foo" and a finished scan.
    auto installedName = [&](const QString &key) -> std::optional<QString> {
        askedAfterScan = scans.finished;
        askedKey = key;
        return std::nullopt;
    };
    awaitTask(cache.resolve(u"Foo.Foo"_s, u"Foo"_s, u"winget"_s, installedName));
    QVERIFY(askedAfterScan);
    QCOMPARE(askedKey, u"foo.foo"_s);
}

// The LaunchInfo fields are target, location, whether the location is a folder, and the via text.
// The first opening has no location and must call nothing, so the four operations give three
// explorer calls. A file location becomes "/select," followed by the file, as two separate
// arguments. A folder location is passed alone.
void TestLaunchOpening::explorerGetsExactlyTheArguments()
{
    test::SimMachine machine;
    const QString file = uR"(C:\Program Files\7-Zip\7zFM.exe)"_s;
    const QString folder = uR"(C:\Program Files\7-Zip)"_s;
    awaitTask(openLocation(LaunchInfo{std::nullopt, std::nullopt, false, u"x"_s}));
    awaitTask(openLocation(LaunchInfo{file, file, false, u"x"_s}));
    awaitTask(openLocation(LaunchInfo{std::nullopt, folder, true, u"x"_s}));
    awaitTask(launchNonElevated(u"shell:AppsFolder\\Foo_1!App"_s));
    // Detached: the calls arrive in their own time.
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(machine, u"explorer.exe"_s).size(), 3, kDetachedCallsWait);
    // The openings are detached and their calls can arrive in any order, so they are compared as a
    // set.
    QSet<QStringList> received;
    for (const QJsonValue &args : callsOf(machine, u"explorer.exe"_s))
        received.insert(args.toVariant().toStringList());
    const QSet<QStringList> expected
        = {{u"/select,"_s, file}, {folder}, {u"shell:AppsFolder\\Foo_1!App"_s}};
    QCOMPARE(received, expected);
}

// The installed name is keyed by the lower-case id. Nothing is resolved before the first
// operation, and the three operations that follow run powershell only once.
void TestLaunchOpening::openingTwiceScansAndResolvesOnce()
{
    test::SimMachine machine(test::launcherMachine());
    const QString drive = machine.driveRoot();
    AppState state;
    state.installed.names.insert(u"7zip.7zip"_s, u"7-Zip 24.08 (x64)"_s);
    const auto sevenZip = entry(u"7zip.7zip"_s, u"7-Zip"_s, u"winget"_s);
    QVERIFY(!state.launchInfoOf(*sevenZip));

    awaitTask(state.openFileLocation(sevenZip));
    awaitTask(state.openFileLocation(sevenZip));
    awaitTask(state.openProgram(sevenZip));
    QCOMPARE(callsOf(machine, u"powershell"_s).size(), 1);

    // The shortcut starts; its target is shown selected in its folder.
    const QString target = drive + u"/C/Program Files/7-Zip/7zFM.exe"_s;
    const QString shortcut
        = drive
          + u"/C/ProgramData/Microsoft/Windows/Start Menu/Programs/7-Zip/7-Zip File Manager.lnk"_s;
    const LaunchInfo info = *state.launchInfoOf(*sevenZip);
    // Of the shortcuts aimed at 7-Zip, the test expects "7-Zip File Manager.lnk" and not
    // "Top.lnk", even though "Top.lnk" is listed first. Starting the program starts the shortcut
    // file itself.
    QCOMPARE(info.target, shortcut);
    QCOMPARE(info.via, u"קיצור דרך: 7-Zip File Manager"_s);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(machine, u"explorer.exe"_s).size(), 3, kDetachedCallsWait);
    int selects = 0, starts = 0;
    for (const QJsonValue &args : callsOf(machine, u"explorer.exe"_s)) {
        const QStringList list = args.toVariant().toStringList();
        // Each comparison adds 1 to its count when the argument list matches, and 0 otherwise.
        selects += list == QStringList{u"/select,"_s, target};
        starts += list == QStringList{shortcut};
    }
    QCOMPARE(selects, 2);
    QCOMPARE(starts, 1);
    // Each of the three operations writes one line. Only the end of a line is checked, from its
    // closing bracket on: the location line gives the target, and the opening line gives the
    // shortcut followed by the via text in parentheses.
    QCOMPARE(state.logLines.size(), 3);
    QVERIFY(state.logLines.at(0).endsWith(u"] פתיחת מיקום 7-Zip: "_s + target));
    QVERIFY(state.logLines.at(2).endsWith(u"] פתיחת 7-Zip: "_s + shortcut
                                          + u" (קיצור דרך: 7-Zip File Manager)"_s));
}

// No installed name is given, yet the msstore entry is found through its package. Its location is
// the package's install folder, opened as a folder with no "/select,". It is started by its
// shell:AppsFolder address from the Start app entry.
void TestLaunchOpening::storeAppOpensItsFolderAndStartsByAddress()
{
    test::SimMachine machine(test::launcherMachine());
    AppState state;
    const auto oneNote = entry(u"9WZDNCRFHVJL"_s, u"OneNote for Windows 10"_s, u"msstore"_s);
    awaitTask(state.openFileLocation(oneNote));
    awaitTask(state.openProgram(oneNote));
    const QString folder
        = machine.driveRoot() + u"/C/Program Files/WindowsApps/Microsoft.Office.OneNote_16001"_s;
    const QString address = u"shell:AppsFolder\\Microsoft.Office.OneNote_8wekyb3d8bbwe!"
                            u"microsoft.onenoteim"_s;
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(machine, u"explorer.exe"_s).size(), 2, kDetachedCallsWait);
    QSet<QStringList> received;
    for (const QJsonValue &args : callsOf(machine, u"explorer.exe"_s))
        received.insert(args.toVariant().toStringList());
    QCOMPARE(received, (QSet<QStringList>{{folder}, {address}}));
    QVERIFY(state.launchInfoOf(*oneNote)->via.startsWith(u"Store: "_s));
}

void TestLaunchOpening::installFolderOnlyHasNothingToStart()
{
    test::SimMachine machine(test::launcherMachine());
    AppState state;
    state.installed.names.insert(u"acme.tools"_s, u"Acme Tools"_s);
    const auto acme = entry(u"Acme.Tools"_s, u"Acme Tools"_s, u"winget"_s);
    // Acme has only an install folder with an uninstaller in it, so there is nothing to start.
    awaitTask(state.openProgram(acme)); // nothing to start: no call, no line
    awaitTask(state.openFileLocation(acme));
    // The folder keeps the trailing slash it has in the registry's InstallLocation.
    const QString folder = machine.driveRoot() + u"/C/Acme/"_s;
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(machine, u"explorer.exe"_s).size(), 1, kDetachedCallsWait);
    QCOMPARE(callsOf(machine, u"explorer.exe"_s).at(0).toVariant().toStringList(),
             QStringList{folder});
    // Only the opening of the folder writes a line.
    QCOMPARE(state.logLines.size(), 1);
    QCOMPARE(state.launchInfoOf(*acme)->via, u"רק תיקיית ההתקנה ידועה"_s);
}

// With powershell unavailable, both operations return without throwing and log nothing, and no
// launch information is stored. Only resolveLaunchFor passes the ProcessStartError on to its
// caller.
void TestLaunchOpening::failedScanEndsTheOperationSilently()
{
    test::SimMachine machine(test::launcherMachine());
    machine.findProgramsOnlyIn(machine.folder()); // powershell cannot be started
    AppState state;
    const auto sevenZip = entry(u"7zip.7zip"_s, u"7-Zip"_s, u"winget"_s);
    awaitTask(state.openProgram(sevenZip));
    awaitTask(state.openFileLocation(sevenZip));
    QVERIFY(state.logLines.isEmpty());
    QVERIFY(!state.launchInfoOf(*sevenZip));
    QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(state.resolveLaunchFor(sevenZip)));
}

QTEST_GUILESS_MAIN(TestLaunchOpening)
#include "tst_launch_opening.moc"
