// The simulator's answers where the real programs' formats are fixed: `whoami /groups`,
// explorer.exe, and what cmd says to a command it does not know.
#include "await_task.h"
#include "captured_run.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "platform/system_tools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;
using tolvane::test::awaitTask;

// Checks the simulator's fixed-format tool output. Each test that runs a tool first builds its own
// test::SimMachine, scoped to that test function, with the settings its row needs.
class TestSimulatedTools : public QObject
{
    Q_OBJECT

private:
    // The simulator's tool, started as Tolvane starts it: by a bare name Windows would find its
    // own in the system folder first.
    static RunResult run(SystemTool tool, const QStringList &args)
    {
        // The path comes from systemToolPath, so the test runs the tool the product would resolve;
        // capturedRun returns exit code, stdout and stderr.
        return test::capturedRun(systemToolPath(tool), args);
    }

private Q_SLOTS:
    // Paired with cleanupTestCase, which fails if noChildProcessesLeft reports a child still
    // running.
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    void cmdRejectsUnknownCommands()
    {
        // Declared before the run so the machine lives until the function ends.
        test::SimMachine machine;
        const RunResult result = run(SystemTool::Cmd, {u"/c"_s, u"frobnicate"_s});
        QCOMPARE(result.exitCode, 1);
        // Only the start of stderr is compared, so more text after the first line does not fail
        // the test.
        QVERIFY(result.stdErr.startsWith(
            u"'frobnicate' is not recognized as an internal or external command,\r\n"_s));
    }

    void whoamiShowsTheIntegrityLevel_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<QString>("label");
        // The elevated row expects the higher label; the filtered-token row expects the lower one.
        QTest::newRow("elevated") << true << u"S-1-16-12288"_s;
        QTest::newRow("filtered token") << false << u"S-1-16-8192"_s;
    }
    void whoamiShowsTheIntegrityLevel()
    {
        QFETCH(bool, elevated);
        QFETCH(QString, label);
        test::SimMachine machine({{u"elevated"_s, elevated}});
        const RunResult result = run(SystemTool::WhoAmI, {u"/groups"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.stdOut.contains(u"GROUP INFORMATION\r\n-----------------\r\n"_s));
        QVERIFY(result.stdOut.contains(label));
        // The higher label must appear exactly when elevated, so the filtered row also checks that
        // it is absent.
        QCOMPARE(result.stdOut.contains(u"S-1-16-12288"_s), elevated);
        // Fixed-width columns: every row's SID starts where the header's does.
        const QStringList lines = result.stdOut.split(u"\r\n"_s);
        // Index 4 is the header row. mid(6, size - 7) takes every row from index 6 and leaves out
        // the last split element; for 10 elements that is indexes 6 to 8.
        const qsizetype sidColumn = lines.at(4).indexOf(u"SID"_s);
        for (const QString &line : lines.mid(6, lines.size() - 7))
            QVERIFY2(line.mid(sidColumn).startsWith(u"S-1-"_s), qPrintable(line));
    }

    void whoamiFailure()
    {
        // A failing whoami must give exit code 1 and an empty stdout.
        test::SimMachine machine({{u"whoami"_s, QJsonObject{{u"fails"_s, true}}}});
        const RunResult result = run(SystemTool::WhoAmI, {u"/groups"_s});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdOut, QString());
    }

    void explorerIsRecordedAndReportsOne()
    {
        test::SimMachine machine;
        // The argument holds a comma and a space, yet the recorded call must show it unchanged as
        // one element. explorer reports 1 here, as the test name says.
        const RunResult result = run(SystemTool::Explorer, {u"/select,C:\\x\\y z.exe"_s});
        QCOMPARE(result.exitCode, 1);
        const QJsonArray calls = machine.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0)[u"tool"].toString(), u"explorer.exe"_s);
        QCOMPARE(calls.at(0)[u"args"].toArray(), QJsonArray{u"/select,C:\\x\\y z.exe"_s});
    }
};

QTEST_GUILESS_MAIN(TestSimulatedTools)
#include "tst_simulated_tools.moc"
