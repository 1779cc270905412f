#include "await_task.h"
#include "captured_run.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "platform/pseudo_console.h"
#include "platform/pseudo_console_reader.h"
#include "platform/pseudo_console_run.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

// What a run drew, read as a console is read (a console sends its own VT sequences before and
// around what the child wrote: the bytes are never the child's alone).
struct ConsoleRun
{
    RunResult result;
    QStringList lines;
};

QString hex(const char *bytes)
{
    return QString::fromLatin1(QByteArray(bytes).toHex());
}

} // namespace

// The pseudo-console output mode of the process contract: the child draws into a console, and
// the run keeps the contract's limits and codes.
class TestPseudoConsoleRun : public QObject
{
    Q_OBJECT

private:
    QString winsim() const { return m_machine->simBin() + u"/winsim"_s; }
    ConsoleRun consoleRun(const QStringList &args, std::chrono::milliseconds limit,
                          std::chrono::milliseconds drain = 200ms)
    {
        ConsoleRun run;
        PseudoConsoleReader reader(
            kPseudoConsoleRows, kPseudoConsoleColumns,
            [&](const QString &line) { run.lines << line; }, [](double) {});
        RunOptions options{.output = OutputMode::PseudoConsole,
                           .onConsole = [&](QByteArrayView bytes) { reader.feed(bytes); },
                           .drain = drain};
        const CommandLine command{.program = winsim(), .arguments = args};
        run.result = awaitTask(runProcess(command, limit, options));
        reader.finish();
        return run;
    }
    std::unique_ptr<test::SimMachine> m_machine;

private Q_SLOTS:
    void initTestCase()
    {
        test::watchForAbandonedProcesses();
        m_machine = std::make_unique<test::SimMachine>();
    }
    void cleanupTestCase()
    {
        m_machine.reset();
        QVERIFY(test::noChildProcessesLeft());
    }

    void childSeesAWideConsole()
    {
        const ConsoleRun console = consoleRun({u"terminal"_s}, 30s);
        QCOMPARE(console.result.end, RunEnd::Finished);
        QCOMPARE(console.lines, QStringList{u"out=1 err=1 columns=240"_s});
        QVERIFY(console.result.stdOut.isEmpty());
        // The pipe, as before.
        const RunResult piped = test::capturedRun(winsim(), {u"terminal"_s}, 30s);
        QCOMPARE(piped.stdOut.trimmed(), u"out=0 err=0 columns=0"_s);
    }

    void fullExitCodeAndLines()
    {
        QStringList lines;
        QList<double> progress;
        const CommandLine command{.program = winsim(),
                                  .arguments
                                  = {u"pieces"_s, u"20"_s, hex("Found \xd7\x90 [A.B]\r\n"),
                                     hex("\r  \xe2\x96\x88  50%\x1b]9;4;1;50\x1b\\"),
                                     hex("\x1b]9;4;1;100\x1b\\\r\nSuccessfully installed\r\n")}};
        const RunResult result = awaitTask(runStreamedInPseudoConsole(
            command, 30s, 200ms, [&](const QString &line) { lines << line; },
            [&](double fraction) { progress << fraction; }));
        QCOMPARE(result.end, RunEnd::Finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines, (QStringList{u"Found א [A.B]"_s, u"Successfully installed"_s}));
        QCOMPARE(progress, (QList<double>{0.5, 1.0}));

        const ConsoleRun coded = consoleRun({u"exit"_s, u"0x8A150109"_s}, 30s);
        QCOMPARE(coded.result.end, RunEnd::Finished);
        QCOMPARE(quint32(coded.result.exitCode), 0x8A150109u);
    }

    void hangingChildIsKilledAtTheLimit()
    {
        QElapsedTimer clock;
        clock.start();
        QStringList lines;
        const CommandLine command{.program = winsim(), .arguments = {u"hang"_s}};
        const RunResult result = awaitTask(runStreamedInPseudoConsole(
            command, 300ms, 200ms, [&](const QString &line) { lines << line; }, [](double) {}));
        QCOMPARE(result.end, RunEnd::TimedOut);
        QCOMPARE(lines, QStringList{u"פסק זמן (0.3 שניות) – winget נעצר"_s});
        // Seconds beyond the limit and the drain: it ended at its limit, not by itself.
        QVERIFY(clock.elapsed() < 300 + 2 * 200 + 20'000);
    }

    // A process the child started holds the console after the child ended: the run still ends,
    // and the tree goes with it at the limit.
    void treeIsKilledWholeAtTheLimit()
    {
        const ConsoleRun console = consoleRun({u"tree"_s}, 10s);
        QCOMPARE(console.result.end, RunEnd::TimedOut);
        bool ok = false;
        const qint64 grandchild = console.lines.value(0).toLongLong(&ok);
        QVERIFY2(ok && grandchild > 0, qPrintable(console.lines.join(u'|')));
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(grandchild), 10'000);
    }
};

QTEST_GUILESS_MAIN(TestPseudoConsoleRun)
#include "tst_pseudo_console_run.moc"
