/*
 * Tests isElevated, which runs `whoami /groups` on the simulated machine. It answers true only
 * when the simulator reports an elevated token and whoami succeeds; a failing or missing whoami
 * gives false rather than an error.
 */
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "uninstaller/elevation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

class TestElevation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void answersFromWhoami_data()
    {
        QTest::addColumn<QJsonObject>("machine");
        QTest::addColumn<bool>("elevated");
        QTest::newRow("high mandatory level") << QJsonObject{{u"elevated"_s, true}} << true;
        QTest::newRow("medium level, Administrators for deny only")
            << QJsonObject{{u"elevated"_s, false}} << false;
        QTest::newRow("whoami fails")
            << QJsonObject{{u"elevated"_s, true}, {u"whoami"_s, QJsonObject{{u"fails"_s, true}}}}
            << false;
    }
    void answersFromWhoami()
    {
        QFETCH(QJsonObject, machine);
        QFETCH(bool, elevated);
        test::SimMachine sim(machine);
        QCOMPARE(awaitTask(isElevated(30s)), elevated);
        // Even when whoami fails, its first recorded call must be whoami with the single argument
        // /groups.
        const QJsonObject call = sim.calls().first().toObject();
        QCOMPARE(call[u"tool"].toString(), u"whoami"_s);
        QCOMPARE(call[u"args"].toArray(), QJsonArray{u"/groups"_s});
    }

    void whoamiMissingIsFalse()
    {
        test::SimMachine sim(QJsonObject{{u"elevated"_s, true}});
        // With whoami not found, the answer is false; unlike readArp, no exception reaches the
        // caller.
        sim.findProgramsOnlyIn(sim.folder());
        QCOMPARE(awaitTask(isElevated(30s)), false);
    }
};

QTEST_GUILESS_MAIN(TestElevation)
#include "tst_elevation.moc"
