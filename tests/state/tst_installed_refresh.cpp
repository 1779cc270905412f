#include "child_processes.h"
#include "install_fixture.h"

#include "state/app_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using namespace tolvane::test;

namespace {

std::shared_ptr<AppEntry> entryWithId(const AppState &state, const QString &id)
{
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

qsizetype countMessages(const AppState &state, const QString &prefix)
{
    const QStringList all = messages(state.logLines);
    return std::count_if(all.cbegin(), all.cend(),
                         [&](const QString &line) { return line.startsWith(prefix); });
}

const QString kScanLine = u"סריקת תוכנות מותקנות: "_s;
const QString kLaunchLine = u"איתור קבצי הפעלה: "_s;

} // namespace

class TestInstalledRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(noChildProcessesLeft()); }

    void withoutWingetNothingHappens()
    {
        SimMachine machine(machineWith({}));
        AppState state(shortTimings());
        QSignalSpy changed(&state, &AppState::changed);
        awaitTask(state.installed.refresh());
        QVERIFY(!state.installed.scanning);
        QCOMPARE(changed.count(), 0);
        QVERIFY(state.logLines.isEmpty());
        QVERIFY(machine.calls().isEmpty());
    }

    // The list is marked from what the machine has: ids compared in any case, versions taken
    // over, an entry that was installed and is gone now becomes not installed. The scan's names
    // and packages are kept, and the count covers every installed package.
    void marksTheListFromTheMachine()
    {
        SimMachine machine(machineWith({
            {.id = u"git.git"_s,
             .name = u"Git"_s,
             .installedVersion = u"2.47.1"_s,
             .available = u"2.47.1"_s},
            {.id = u"7zip.7zip"_s, .name = u"7-Zip"_s, .installedVersion = u"24.08"_s},
            {.id = u"Other.Tool"_s, .name = u"Other Tool"_s, .installedVersion = u"3.1"_s},
            {.id = u"Mozilla.Firefox"_s, .name = u"Mozilla Firefox"_s},
        }));
        writeListFile(useAppData(machine), {{u"Git.Git"_s, u"Git"_s},
                                            {u"7zip.7zip"_s, u"7-Zip"_s},
                                            {u"Mozilla.Firefox"_s, u"Firefox"_s}});
        auto state = startedState();
        QVERIFY(state->installed.lastScan);

        const auto git = entryWithId(*state, u"Git.Git"_s);
        QCOMPARE(git->installed.value_or(false), true);
        QCOMPARE(git->installedVersion.value_or(QString()), u"2.47.1"_s);
        QCOMPARE(entryWithId(*state, u"7zip.7zip"_s)->installedVersion.value_or(QString()),
                 u"24.08"_s);
        const auto firefox = entryWithId(*state, u"Mozilla.Firefox"_s);
        QCOMPARE(firefox->installed.value_or(true), false);
        QVERIFY(!firefox->installedVersion);
        QCOMPARE(state->installed.packages.size(), 3);
        QCOMPARE(state->installed.names.value(u"other.tool"_s), u"Other Tool"_s);
        QVERIFY(messages(state->logLines).contains(kScanLine + u"3 חבילות מזוהות"_s));
        // Both installed programs of the list were resolved in the background.
        QVERIFY(messages(state->logLines).last().startsWith(kLaunchLine));
        QVERIFY(messages(state->logLines).last().endsWith(u"מתוך 2 תוכנות מותקנות"_s));
        QCOMPARE(state->launchCache.answers().size(), 2);

        // Git removed from the machine meanwhile: the next scan says so.
        machine.setState([&] {
            QJsonObject data = machine.state();
            QJsonArray packages = data.value(u"packages").toArray();
            QJsonObject first = packages[0].toObject();
            first.remove(u"installed"_s);
            packages[0] = first;
            data.insert(u"packages"_s, packages);
            return data;
        }());
        awaitTask(state->installed.refresh());
        awaitTask(state->installed.backgroundWorkDone());
        QCOMPARE(git->installed.value_or(true), false);
        QVERIFY(!git->installedVersion);
        QCOMPARE(state->launchCache.answers().size(), 1);
    }

    // A scan whose runs did not answer tells nothing: every entry keeps the state it had
    // (unknown stays unknown), nothing of the last good scan is dropped, and the failure is
    // logged.
    void aFailedScanChangesNothing_data()
    {
        QTest::addColumn<QJsonObject>("fails");
        QTest::addColumn<QString>("named");
#ifdef Q_OS_WIN
        // A crash on Windows is an exit code (abort() ends with 3).
        const QString crashed = u"ended with exit code 0x3"_s;
#else
        const QString crashed = u"was killed"_s;
#endif
        QTest::newRow("both crash")
            << QJsonObject{{u"list"_s, u"crash"_s}, {u"export"_s, u"crash"_s}} << crashed;
        QTest::newRow("list crashes") << QJsonObject{{u"list"_s, u"crash"_s}} << u"list"_s;
        QTest::newRow("export fails")
            << QJsonObject{{u"export"_s, u"0x8A15000F"_s}} << u"0x8A15000F"_s;
    }
    void aFailedScanChangesNothing()
    {
        QFETCH(QJsonObject, fails);
        QFETCH(QString, named);
        SimMachine machine(machineWith({
            {.id = u"git.git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
            {.id = u"Mozilla.Firefox"_s, .name = u"Mozilla Firefox"_s},
        }));
        writeListFile(useAppData(machine),
                      {{u"git.git"_s, u"Git"_s}, {u"Mozilla.Firefox"_s, u"Firefox"_s}});
        auto state = startedState();
        const auto git = entryWithId(*state, u"git.git"_s);
        const auto firefox = entryWithId(*state, u"Mozilla.Firefox"_s);
        QVERIFY(git->installed.value_or(false));
        QVERIFY(!state->installed.scanError);
        const QDateTime lastScan = *state->installed.lastScan;

        QJsonObject data = machine.state();
        QJsonObject winget = data.value(u"winget"_s).toObject();
        winget.insert(u"fails"_s, fails);
        data.insert(u"winget"_s, winget);
        machine.setState(data);
        auto added = std::make_shared<AppEntry>();
        added->id = u"Added.Meanwhile"_s; // never scanned: unknown
        state->apps.append(added);
        awaitTask(state->installed.refresh());
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(git->installed, std::optional<bool>(true));
        QCOMPARE(git->installedVersion, std::optional<QString>(u"2.47.1"_s));
        QCOMPARE(firefox->installed, std::optional<bool>(false));
        QVERIFY(!added->installed);
        QCOMPARE(*state->installed.lastScan, lastScan);
        QCOMPARE(state->installed.packages.size(), 1);
        QVERIFY(state->installed.scanError);
        QVERIFY2(state->installed.scanError->contains(named),
                 qPrintable(*state->installed.scanError));
        QCOMPARE(countMessages(*state, u"שגיאה בסריקה: "_s), 1);
        QCOMPARE(countMessages(*state, kScanLine), 1); // the first, good scan only
        QVERIFY(!state->installed.scanning);
    }

    // A winget that does not answer: the scan ends at its limit, says why in the log and is
    // over, so that a later refresh can start; nothing is called absent on half an answer.
    void aScanWithoutAnswerEndsAtItsLimit()
    {
        QJsonObject hanging = machineWith(
            {{.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s}});
        hanging.insert(u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s},
                                                {u"era"_s, u"classic"_s},
                                                {u"openMs"_s, 60'000}});
        SimMachine machine(hanging);
        writeListFile(useAppData(machine), {{u"Git.Git"_s, u"Git"_s}});
        Timings timings = shortTimings();
        timings.installedScanLimit = 700ms;
        auto state = startedState(timings);
        QVERIFY(!state->installed.scanning);
        QVERIFY(!state->installed.lastScan);
        QVERIFY(entryWithId(*state, u"Git.Git"_s)->installed.value_or(true));
        // Both runs hang; the line names each.
        const QString logged = messages(state->logLines).join(u'\n');
        QVERIFY2(logged.contains(u"שגיאה בסריקה: winget export gave no answer within 700 ms"_s),
                 qPrintable(logged));
        QCOMPARE(countMessages(*state, kScanLine), 0);
    }

    // While the scan runs every entry is undetermined; an entry added meanwhile gets its answer;
    // a second refresh requested meanwhile does nothing.
    void duringTheScan()
    {
        SimMachine machine(machineWith({
            {.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s},
            {.id = u"Late.App"_s, .name = u"Late App"_s, .installedVersion = u"5"_s},
        }));
        writeListFile(useAppData(machine), {{u"Git.Git"_s, u"Git"_s}});
        auto state = startedState();
        machine.clearCalls();

        bool undeterminedWhileScanning = false;
        bool secondWasRefused = false;
        auto late = std::make_shared<AppEntry>();
        late->id = u"LATE.APP"_s;
        late->category = u"general"_s;
        QMetaObject::Connection once = connect(state.get(), &AppState::changed, this, [&] {
            QObject::disconnect(once);
            undeterminedWhileScanning
                = state->installed.scanning && !state->apps.first()->installed;
            state->apps.append(late);
            secondWasRefused = state->installed.refresh().isReady();
        });
        awaitTask(state->installed.refresh());
        awaitTask(state->installed.backgroundWorkDone());

        QVERIFY(undeterminedWhileScanning);
        QVERIFY(secondWasRefused);
        QVERIFY(!state->installed.scanning);
        QCOMPARE(late->installed.value_or(false), true);
        QCOMPARE(late->installedVersion.value_or(QString()), u"5"_s);
        QCOMPARE(countMessages(*state, kScanLine), 2); // start-up's and this one
        const QList<QStringList> calls = callsOf(machine, u"winget"_s);
        QCOMPARE(calls.size(), 2); // one export and one list
    }

    void withNothingInstalledNothingIsResolved()
    {
        SimMachine machine(machineWith(
            {{.id = u"Other.Tool"_s, .name = u"Other Tool"_s, .installedVersion = u"3.1"_s}}));
        writeListFile(useAppData(machine), {{u"Git.Git"_s, u"Git"_s}});
        auto state = startedState();
        const QStringList log = messages(state->logLines);
        const qsizetype scan = log.indexOf(kScanLine + u"1 חבילות מזוהות"_s);
        QVERIFY(scan >= 0);
        QCOMPARE(log.indexOf(kLaunchLine + u"0 מתוך 0 תוכנות מותקנות"_s), scan + 1);
        QVERIFY(callsOf(machine, u"powershell"_s).isEmpty());
    }

    // The program inventory cannot be scanned: that pass ends without its log line, and the
    // background work still ends.
    void aFailedResolutionDropsThePass()
    {
        SimMachine machine(
            machineWith({{.id = u"Git.Git"_s, .name = u"Git"_s, .installedVersion = u"2.47.1"_s}}));
        PrivateBin bin(machine, kAllTools);
        bin.remove(u"powershell"_s);
        writeListFile(useAppData(machine), {{u"Git.Git"_s, u"Git"_s}});
        auto state = startedState();
        QCOMPARE(entryWithId(*state, u"Git.Git"_s)->installed.value_or(false), true);
        QCOMPARE(countMessages(*state, kLaunchLine), 0);
        QVERIFY(state->launchCache.answers().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstalledRefresh)
#include "tst_installed_refresh.moc"
