#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/desktop_user_run.h"
#include "platform/platform_texts.h"
#include "platform/process_runner.h"
#include "platform/system_tools.h"

#include <QJsonArray>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

#ifdef Q_OS_WIN
// The Windows tests run under wine here, whose offscreen session has no desktop shell to take
// the user's token from.
constexpr char kNoShell[] = "no desktop shell to take the user's token from (wine's offscreen "
                            "session); an unelevated start is checked on Linux";
#endif

// A run with the desktop user's token (RunToken::DesktopUser) against the simulator, which sees
// it as Windows shows it through the token.
class TestDesktopUserRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    // The child carries the user's unelevated token, while our own runs stay elevated.
    void childIsNotElevated()
    {
#ifdef Q_OS_WIN
        if (!GetShellWindow())
            QSKIP(kNoShell);
#endif
        test::SimMachine sim(QJsonObject{{u"elevated"_s, true}});
        const CommandLine whoami{.program = systemToolPath(SystemTool::WhoAmI),
                                 .arguments = {u"/groups"_s}};
        const RunResult own = awaitTask(runProcess(whoami, 30s));
        const RunResult user = awaitTask(runProcess(whoami, 30s, {.token = RunToken::DesktopUser}));
        QVERIFY(own.stdOut.contains(u"S-1-16-12288"_s));
        QVERIFY(user.stdOut.contains(u"S-1-16-8192"_s));
        QVERIFY(!user.stdOut.contains(u"S-1-16-12288"_s));
        const QJsonArray calls = sim.calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0][u"elevated"].toBool(), true);
        QCOMPARE(calls[1][u"elevated"].toBool(), false);
    }

    // Everything else about the run is the contract's: the full exit code (through the side
    // channel the marked environment must keep), the output, the limit.
    void otherwiseTheSameRun()
    {
#ifdef Q_OS_WIN
        if (!GetShellWindow())
            QSKIP(kNoShell);
#endif
        test::SimMachine sim(QJsonObject{{u"elevated"_s, true}});
        const QString winsim = sim.simBin() + u"/winsim"_s;
        const RunOptions asUser{.token = RunToken::DesktopUser};
        const RunResult code = awaitTask(runProcess(
            {.program = winsim, .arguments = {u"exit"_s, u"0x8A15007D"_s}}, 30s, asUser));
        QCOMPARE(code.end, RunEnd::Finished);
        QCOMPARE(code.exitCode, qint64(-1978335107));
        const RunResult args = awaitTask(runProcess(
            {.program = winsim, .arguments = {u"args"_s, u"a b"_s, u""_s}}, 30s, asUser));
        QCOMPARE(args.stdOut, u"[\"a b\",\"\"]"_s);
        const RunResult hang
            = awaitTask(runProcess({.program = winsim, .arguments = {u"hang"_s}}, 300ms, asUser));
        QCOMPARE(hang.end, RunEnd::TimedOut);
    }

    // Whether the shell's token may serve the run, from what Windows tells of it: only the
    // unelevated token of our own account does, and each refusal says why in its own words.
    void shellTokenDecision_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<bool>("sameAccount");
        QTest::addColumn<QString>("refusal"); // empty: the token serves

        const QString admin = u"PC\\admin"_s;
        const QString user = u"PC\\dana"_s;
        QTest::newRow("the user's own, unelevated (UAC on)") << false << true << QString();
        QTest::newRow("UAC off, or the built-in Administrator")
            << true << true << platform_texts::shellElevated.arg(admin);
        QTest::newRow("a standard user's desktop, our account another")
            << false << false << platform_texts::shellOfAnotherAccount.arg(user, admin);
        QTest::newRow("another account's elevated shell")
            << true << false << platform_texts::shellOfAnotherAccount.arg(user, admin);
    }
    void shellTokenDecision()
    {
        QFETCH(bool, elevated);
        QFETCH(bool, sameAccount);
        QFETCH(QString, refusal);
        const ShellToken token{.elevated = elevated,
                               .account = sameAccount ? u"PC\\admin"_s : u"PC\\dana"_s,
                               .ownAccount = u"PC\\admin"_s,
                               .sameAccount = sameAccount};
        QCOMPARE(refusalOfShellToken(token).value_or(QString()), refusal);
    }
};

QTEST_GUILESS_MAIN(TestDesktopUserRun)
#include "tst_desktop_user_run.moc"
