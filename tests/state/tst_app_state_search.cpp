// AppState.search on the simulator: every source searched, one result map, the log lines.
#include "child_processes.h"
#include "install_fixture.h"

#include "state/app_state.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;
using namespace tolvane::test;

namespace {

QJsonObject searchMachine()
{
    return machineWith({
        {.id = u"VideoLAN.VLC"_s, .name = u"VLC media player"_s, .available = u"3.0.21"_s},
        {.id = u"XPDM1ZW6815MQM"_s,
         .name = u"VLC"_s,
         .available = u"1.0"_s,
         .source = u"msstore"_s},
        {.id = u"Git.Git"_s, .name = u"Git"_s, .available = u"2.47.1"_s},
    });
}

QList<QStringList> searchesOf(const SimMachine &machine)
{
    QList<QStringList> searches;
    for (const QStringList &call : callsOf(machine, u"winget"_s)) {
        if (call.first() == u"search")
            searches.append(call);
    }
    return searches;
}

QStringList searchArguments(const QString &query, const QString &source)
{
    return {u"search"_s,
            query,
            u"--source"_s,
            source,
            u"--accept-source-agreements"_s,
            u"--disable-interactivity"_s};
}

} // namespace

class TestAppStateSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(noChildProcessesLeft()); }

    // Both sources: each its own results under its name, each row with the source searched,
    // and one summary over both.
    void searchesEverySource()
    {
        SimMachine machine(searchMachine());
        writeListFile(useAppData(machine), {});
        auto state = startedState();
        machine.clearCalls();
        const SearchResults found = awaitTask(state->search(u"vlc"_s, {u"msstore"_s, u"winget"_s}));

        QCOMPARE(found.size(), 2);
        const QList<WingetPackage> store = found.value(u"msstore"_s);
        QCOMPARE(store.size(), 1);
        QCOMPARE(store[0].id, u"XPDM1ZW6815MQM"_s);
        QCOMPARE(store[0].version, u"Unknown"_s);
        QCOMPARE(store[0].source, u"msstore"_s);
        const QList<WingetPackage> community = found.value(u"winget"_s);
        QCOMPARE(community.size(), 1);
        QCOMPARE(community[0].name, u"VLC media player"_s);
        QCOMPARE(community[0].version, u"3.0.21"_s);
        QCOMPARE(community[0].source, u"winget"_s);

        QList<QStringList> searches = searchesOf(machine);
        std::sort(searches.begin(), searches.end());
        QCOMPARE(searches, (QList<QStringList>{searchArguments(u"vlc"_s, u"msstore"_s),
                                               searchArguments(u"vlc"_s, u"winget"_s)}));
        QCOMPARE(messages(state->logLines).last(), u"חיפוש \"vlc\": 2 תוצאות"_s);
    }

    // The query is one argument, blanks and all, and is logged as given, even when it holds a
    // text that looks like a placeholder; nothing found is a summary of 0 and no error line.
    void queryIsPassedAndLoggedAsGiven()
    {
        SimMachine machine(searchMachine());
        writeListFile(useAppData(machine), {});
        auto state = startedState();
        machine.clearCalls();
        const qsizetype before = state->logLines.size();
        const SearchResults found = awaitTask(state->search(u"no %2 such %1"_s, {u"winget"_s}));

        QCOMPARE(found.value(u"winget"_s).size(), 0);
        QCOMPARE(searchesOf(machine), {searchArguments(u"no %2 such %1"_s, u"winget"_s)});
        QCOMPARE(messages(state->logLines.mid(before)),
                 QStringList{u"חיפוש \"no %2 such %1\": 0 תוצאות"_s});
    }

    // winget can no longer be started: every source maps to an empty list and logs its own
    // error; the search itself does not fail.
    void aSourceThatCannotBeSearched()
    {
        SimMachine machine(searchMachine());
        PrivateBin bin(machine, kAllTools);
        writeListFile(useAppData(machine), {});
        auto state = startedState();
        QVERIFY(state->wingetFound);
        machine.removeWingetAlias();
        const qsizetype before = state->logLines.size();
        const SearchResults found = awaitTask(state->search(u"vlc"_s, {u"msstore"_s, u"winget"_s}));

        QCOMPARE(found.size(), 2);
        QVERIFY(found.value(u"msstore"_s).isEmpty());
        QVERIFY(found.value(u"winget"_s).isEmpty());
        QStringList logged = messages(state->logLines.mid(before));
        QCOMPARE(logged.size(), 3);
        QCOMPARE(logged.takeLast(), u"חיפוש \"vlc\": 0 תוצאות"_s);
        std::sort(logged.begin(), logged.end());
        QVERIFY2(logged[0].startsWith(u"שגיאת חיפוש ב-msstore: "_s), qPrintable(logged[0]));
        QVERIFY2(logged[1].startsWith(u"שגיאת חיפוש ב-winget: "_s), qPrintable(logged[1]));
        QVERIFY(logged[0].size() > u"שגיאת חיפוש ב-msstore: "_s.size()); // the error's text
    }
};

QTEST_GUILESS_MAIN(TestAppStateSearch)
#include "tst_app_state_search.moc"
