/*
 * Runs the simulator program through runProcess, runStreamed and startDetached, and checks what
 * reaches the child and what comes back. Each test sends the child a mode word (args, exit, hang,
 * tree, pieces, big and the like) plus arguments, then checks the RunResult: its end, its full
 * exit code, its decoded output and whether that output was cut. One SimMachine is made in
 * initTestCase and serves every test. Process checks are made after each kill, and once more when
 * the suite closes. A run must leave no child or grandchild alive, whether it ended by its limit,
 * by killRunningProcesses or by its caller dying.
 */
#include "await_task.h"
#include "captured_run.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"
#include "platform/streamed_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;
using tolvane::test::capturedRun;

class TestProcessRunner : public QObject
{
    Q_OBJECT

private:
    // Valid only once initTestCase has made m_machine.
    QString winsim() const { return m_machine->simBin() + u"/winsim"_s; }
    // The default 30 s limit only stops a stuck child; a healthy run ends far sooner.
    RunResult run(const QStringList &args, std::chrono::milliseconds limit = 30s)
    {
        return capturedRun(winsim(), args, limit);
    }
    // Destroyed in cleanupTestCase before the final check, so that check does not count it.
    std::unique_ptr<test::SimMachine> m_machine;

private Q_SLOTS:
    void initTestCase()
    {
        // Called before any child is started, so every run of the suite is covered.
        test::watchForAbandonedProcesses();
        m_machine = std::make_unique<test::SimMachine>();
    }
    void cleanupTestCase()
    {
        m_machine.reset();
        QVERIFY(test::noChildProcessesLeft());
    }

    // Rows cover the places where Windows command-line quoting is easy to get wrong: blanks,
    // quotes inside a value, backslashes before a quote or at the end, empty and blank values, and
    // non-Latin text.
    void argumentsReachTheChildUnchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{u"install"_s, u"--id"_s, u"Git.Git"_s};
        QTest::newRow("blanks") << QStringList{u"--override"_s, u"/S /D=C:\\Program Files\\X"_s};
        QTest::newRow("quotes") << QStringList{u"say \"hi\""_s, u"\""_s, u"a\"b"_s};
        QTest::newRow("backslashes")
            << QStringList{u"C:\\dir\\"_s, u"\\\\server\\share\\"_s, u"a\\\\\"b"_s};
        QTest::newRow("backslashes before a quote and at the end")
            << QStringList{u"/arg=\"a b\\\""_s, u"tail\\\\"_s};
        QTest::newRow("hebrew") << QStringList{u"מתקין תוכנות"_s, u"כללי"_s};
        // An empty argument must reach the child as an empty argument, not be dropped.
        QTest::newRow("empty and blank") << QStringList{QString(), u" "_s, u"\t"_s};
        QTest::newRow("empty between others") << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("nsis switches") << QStringList{u"/S"_s, u"_?=C:\\Program Files\\X"_s};
    }
    void argumentsReachTheChildUnchanged()
    {
        QFETCH(QStringList, arguments);
        // The child echoes what it got as a JSON array, so any added, dropped or split argument
        // changes the list.
        const RunResult result = run(QStringList{u"args"_s} + arguments);
        QCOMPARE(result.end, RunEnd::Finished);
        QCOMPARE(result.exitCode, 0);
        const QJsonArray echoed = QJsonDocument::fromJson(result.stdOut.toUtf8()).array();
        QCOMPARE(echoed.toVariantList(), QVariant(arguments).toList());
    }

    // Registry command lines keep their own quoting on Windows; elsewhere a raw tail is refused
    // rather than split by guesswork.
    void rawTailReachesTheChildUntouched_data()
    {
        // The tail is passed as it stands, appended after the arguments.
        QTest::addColumn<QString>("tail");
        // The nsis folder row shows the tail is not re-quoted: the unquoted blank in "Program
        // Files" splits it into three.
        QTest::addColumn<QStringList>("parsed"); // as the child's own parser reads it
        QTest::newRow("nsis folder") << u"/S /D=C:\\Program Files\\X"_s
                                     << QStringList{u"/S"_s, u"/D=C:\\Program"_s, u"Files\\X"_s};
        QTest::newRow("nsis in place")
            << u"_?=C:\\Apps\\X /S"_s << QStringList{u"_?=C:\\Apps\\X"_s, u"/S"_s};
        QTest::newRow("quoted value")
            << u"/arg=\"a b\" /S"_s << QStringList{u"/arg=a b"_s, u"/S"_s};
        QTest::newRow("hebrew") << u"/LOG=\"C:\\יומן הסרה.txt\""_s
                                << QStringList{u"/LOG=C:\\יומן הסרה.txt"_s};
    }
    void rawTailReachesTheChildUntouched()
    {
        QFETCH(QString, tail);
        QFETCH(QStringList, parsed);
        // The tail goes after the quoted "cmdline" argument, with nothing between them but a
        // blank.
        CommandLine command{.program = winsim(), .arguments = {u"cmdline"_s}, .rawTail = tail};
        const RunResult line = awaitTask(runProcess(command, 30s));
#ifdef Q_OS_WIN
        QCOMPARE(line.end, RunEnd::Finished);
        // The child prints its own whole command line, so its end must be the tail byte for byte.
        QVERIFY2(line.stdOut.endsWith(u" cmdline "_s + tail), qPrintable(line.stdOut));
        // The same tail is sent again with "args", so the child's own parser shows how it splits
        // the tail.
        command.arguments = {u"args"_s};
        const RunResult args = awaitTask(runProcess(command, 30s));
        QCOMPARE(QJsonDocument::fromJson(args.stdOut.toUtf8()).array().toVariantList(),
                 QVariant(parsed).toList());
#else
        // Off Windows the run is refused before any child starts, with the start-failure code.
        QCOMPARE(line.end, RunEnd::StartFailed);
        QCOMPARE(line.exitCode, kExitStartFailed);
        // Only reads the parsed column, which this branch does not otherwise use.
        QVERIFY(!parsed.isEmpty());
#endif
    }

    void characterSplitAcrossReadsIsDecodedWhole()
    {
        // "א" is D7 90; the two bytes arrive 150 ms apart, each in a read of its own.
        QStringList pieces;
        // In streamed mode each read is decoded and handed over at once, so the decoder must hold
        // a partial character for the next read.
        RunOptions options{.output = OutputMode::Streamed, .onStdOut = [&](const QString &text) {
                               pieces << text;
                           }};
        const CommandLine command{.program = winsim(),
                                  .arguments = {u"pieces"_s, u"150"_s, u"41d7"_s, u"9042"_s}};
        const RunResult result = awaitTask(runProcess(command, 30s, options));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(pieces.join(QString()), u"AאB"_s);
        // With fewer than two pieces the split would never have been tested.
        QVERIFY2(pieces.size() >= 2, "the pieces should arrive as separate reads");
        QCOMPARE(pieces.first(), u"A"_s);
        // Streamed output goes only to the callback; stdOut stays empty.
        QCOMPARE(result.stdOut, QString()); // streamed: nothing kept
    }

    void malformedBytesBecomeReplacementCharacters()
    {
        // Bytes 41 FF 42 give "A", a replacement character for the invalid FF, then "B". C3 starts
        // a two-byte character but 28 is no continuation byte, so C3 becomes one replacement
        // character and 28 stays "(".
        const RunResult result = run({u"pieces"_s, u"0"_s, u"41ff42"_s, u"c3"_s, u"28"_s});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut, u"A\uFFFDB\uFFFD("_s);
    }

    void standardErrorIsCapturedApart()
    {
        // The text goes as hex of its UTF-8 bytes, so stdout and stderr must each be read and
        // decoded on their own.
        const RunResult result = run({u"stderr"_s, QString::fromLatin1("שגיאה"_ba.toHex())});
        QCOMPARE(result.stdOut, QString());
        QCOMPARE(result.stdErr, u"שגיאה"_s);
    }

    // Codes are kept as signed 32-bit values. 0x8A150014 is 2316632084, and 2316632084 −
    // 4294967296 = −1978335212, so the hex and negative rows must agree; 0xFFFFFFFF gives −1.
    void fullWindowsExitCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("zero") << u"0"_s << qint64(0);
        QTest::newRow("small") << u"5"_s << qint64(5);
        QTest::newRow("installer 1603") << u"1603"_s << qint64(1603);
        QTest::newRow("winget hex") << u"0x8A150014"_s << qint64(-1978335212);
        QTest::newRow("winget negative") << u"-1978335212"_s << qint64(-1978335212);
        QTest::newRow("restart required") << u"0x8A150109"_s << qint64(qint32(0x8A150109u));
        QTest::newRow("all bits") << u"0xFFFFFFFF"_s << qint64(-1);
    }
    void fullWindowsExitCodes()
    {
        QFETCH(QString, code);
        QFETCH(qint64, expected);
        const RunResult result = run({u"exit"_s, code});
        // A code with the top bit set is no crash: the run finished.
        QCOMPARE(result.end, RunEnd::Finished);
        QCOMPARE(result.exitCode, expected);
    }

    void streamedRunGivesTheFullCodeAndNoLines()
    {
        QStringList lines;
        const CommandLine command{.program = winsim(), .arguments = {u"exit"_s, u"0x8A150109"_s}};
        // Lines go to the first callback; the progress callback is not used here.
        const RunResult result = awaitTask(runStreamed(
            command, 30s, 200ms, [&](const QString &line) { lines << line; }, [](double) {}));
        QCOMPARE(result.end, RunEnd::Finished);
        // Cast back to 32 bits, the full code must match the hex the child exited with.
        QCOMPARE(quint32(result.exitCode), 0x8A150109u);
        // An exit code alone adds no line to the output.
        QVERIFY(lines.isEmpty());
    }

    void missingProgramFailsAtOnce_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("captured") << false;
        QTest::newRow("streamed") << true;
    }
    void missingProgramFailsAtOnce()
    {
        QFETCH(bool, streamed);
        // Both output modes must fail the same way.
        const OutputMode mode = streamed ? OutputMode::Streamed : OutputMode::Captured;
        QElapsedTimer clock;
        clock.start();
        const CommandLine command{.program = u"no-such-program-xyz"_s};
        // The 60 s limit is far above the 20 s bound below, so a quick failure shows it was not
        // waiting on the limit.
        const RunResult result = awaitTask(runProcess(command, 60s, {.output = mode}));
        QCOMPARE(result.end, RunEnd::StartFailed);
        QCOMPARE(result.exitCode, kExitStartFailed);
        // The error text must name the program so the user can tell what failed to start.
        QVERIFY2(result.error.contains(u"no-such-program-xyz"_s), qPrintable(result.error));
        // The failure must not wait out any start timeout (QCoro's 30 s default).
        QVERIFY(clock.elapsed() < 20'000);
    }

    void hangingChildIsKilledAtTheLimit()
    {
        QElapsedTimer clock;
        clock.start();
        const CommandLine command{.program = winsim(), .arguments = {u"hang"_s}};
        // The drain is how long output may still be read after the kill.
        const RunResult result = awaitTask(runProcess(command, 300ms, {.drain = 200ms}));
        QCOMPARE(result.end, RunEnd::TimedOut);
        QCOMPARE(result.exitCode, kExitTimedOut);
        // It cannot end before its limit; the upper bound allows for a slow machine, not for the
        // child ending by itself.
        QVERIFY(clock.elapsed() >= 300);
        // Seconds beyond the limit and the drain: it ended at its limit, not by itself.
        QVERIFY(clock.elapsed() < 300 + 200 + 20'000);
    }

    void streamedRunAtItsLimitSaysSo()
    {
        QStringList lines;
        const CommandLine command{.program = winsim(), .arguments = {u"hang"_s}};
        const RunResult result = awaitTask(runStreamed(
            command, 300ms, 100ms, [&](const QString &line) { lines << line; }, [](double) {}));
        QCOMPARE(result.end, RunEnd::TimedOut);
        // Only one line is expected: the timeout notice, with the 300 ms limit written as 0.3
        // seconds.
        QCOMPARE(lines, QStringList{u"פסק זמן (0.3 שניות) – winget נעצר"_s});
    }

    // What the child started goes with it: an installer must not outlive a winget killed at
    // its limit.
    void treeIsKilledWholeAtTheLimit()
    {
        QString printed;
        // The grandchild's process id arrives as the only text of the run.
        RunOptions options{.output = OutputMode::Streamed, .onStdOut = [&](const QString &text) {
                               printed += text;
                           }};
        const CommandLine command{.program = winsim(), .arguments = {u"tree"_s}};
        // Ample for the grandchild to start and print.
        const RunResult result = awaitTask(runProcess(command, 10s, options));
        QCOMPARE(result.end, RunEnd::TimedOut);
        bool ok = false;
        // A missing or garbled id fails here rather than passing the liveness poll by accident.
        const qint64 grandchild = printed.trimmed().toLongLong(&ok);
        QVERIFY2(ok && grandchild > 0, qPrintable(printed));
        // Polled, since a killed process may take a moment to go.
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(grandchild), 10'000);
    }

    // The end of the session comes while a child exists but the event loop has not yet told
    // that it started (the run waits for that): the child is killed, not left running.
    void killingEveryRunEndsAChildNotYetReportedStarted()
    {
        const CommandLine command{.program = winsim(), .arguments = {u"hang"_s}};
        QElapsedTimer clock;
        clock.start();
        // Not awaited yet, and the event loop has not run since. The count below shows the child
        // already exists before any start was reported.
        QCoro::Task<RunResult> run = runProcess(command, 60s);
        QCOMPARE(test::livingChildProcesses(), 1);
        // Called before the task is awaited, so the kill lands before the run has seen the child
        // start.
        killRunningProcesses();
        const RunResult result = awaitTask(std::move(run));
        // Killed or failed to start are both allowed; only a normal finish would mean the kill was
        // missed.
        QVERIFY2(result.end != RunEnd::Finished, qPrintable(result.error));
        QVERIFY(clock.elapsed() < 20'000);
        QCOMPARE(test::livingChildProcesses(), 0);
    }

    void killingEveryRunEndsThemKilled()
    {
        // Killed as soon as the grandchild is there, from the event loop (as Ctrl+C does).
        QString printed;
        // The newline means the grandchild's id line is complete, so the grandchild exists before
        // the kill.
        RunOptions options{.output = OutputMode::Streamed, .onStdOut = [&](const QString &text) {
                               printed += text;
                               if (printed.contains(u'\n'))
                                   QTimer::singleShot(0, [] { killRunningProcesses(); });
                           }};
        const CommandLine tree{.program = winsim(), .arguments = {u"tree"_s}};
        const RunResult result = awaitTask(runProcess(tree, 60s, options));
        QCOMPARE(result.end, RunEnd::Killed);
        QCOMPARE(result.exitCode, kExitKilled);
        // Parsed from the same text that set off the kill.
        const qint64 grandchild = printed.trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(grandchild), 10'000);
    }

    // Tolvane dies outright (kill -9, the task manager) while winget and the installer it
    // started run: neither outlives it.
    void treeEndsWithAKilledCaller()
    {
        QProcess caller;
        // tree_holder is looked for beside this test binary and is given the simulator's path.
        caller.start(QCoreApplication::applicationDirPath() + u"/tree_holder"_s, {winsim()});
        QVERIFY2(caller.waitForStarted(30'000), qPrintable(caller.errorString()));
        QByteArray printed;
        // Reads until the grandchild's id line is complete, or until a 30 s wait brings nothing.
        while (!printed.contains('\n') && caller.waitForReadyRead(30'000))
            printed += caller.readAllStandardOutput();
        const qint64 grandchild = printed.trimmed().toLongLong();
        QVERIFY2(grandchild > 0, printed.constData());
        // The child is found through the grandchild, since tree_holder does not print the child's
        // id.
        const qint64 child = test::parentProcessId(grandchild);
        QVERIFY(child > 0 && test::processAlive(child));
        // A hard kill, so tree_holder runs no cleanup of its own; the children must end anyway.
        caller.kill();
        QVERIFY(caller.waitForFinished(30'000));
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(child), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(grandchild), 10'000);
    }

#ifndef Q_OS_WIN
    // On Windows a crash is only an exit code (Qt's own guess from the code is not used).
    void deathBySignalIsAKill()
    {
        // Off Windows the simulator dies by a signal here, and that must read as Killed with the
        // kill code, not as an exit code.
        const RunResult result = run({u"crash"_s});
        QCOMPARE(result.end, RunEnd::Killed);
        QCOMPARE(result.exitCode, kExitKilled);
    }
#endif

    void childSeesTheEndOfItsInputAtOnce()
    {
        // The child reads its input to the end and prints "eof". If input were left open it would
        // hang until the 10 s limit.
        const RunResult result = run({u"stdin"_s}, 10s);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut, u"eof"_s);
    }

    // Far more than any winget table, yet under the capture bound: it arrives whole.
    void hugeOutputSurvives()
    {
        // Far above the 1000-character capture limit of the next test, yet expected whole with no
        // cut.
        const qint64 bytes = 12'000'000;
        // Under wine a pipe carries 12 MB in tens of seconds.
        const RunResult result = run({u"big"_s, QString::number(bytes)}, 180s);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut.size(), bytes);
        // outputCut must stay false when nothing was dropped.
        QVERIFY(!result.outputCut);
    }

    void capturedOutputIsBounded()
    {
        const CommandLine command{.program = winsim(),
                                  .arguments = {u"big"_s, QString::number(1'000'000)}};
        // Output past 1000 characters is dropped, yet the child still runs to a normal finish.
        const RunResult result = awaitTask(runProcess(command, 30s, {.captureLimit = 1000}));
        QCOMPARE(result.end, RunEnd::Finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut.size(), 1000);
        // The flag is the only sign that the 1000 characters are not the whole output.
        QVERIFY(result.outputCut);
    }

    void detachedStartDoesNotWait()
    {
        // Returns as soon as the start is known; the exit code is never seen.
        QVERIFY(startDetached({.program = winsim(), .arguments = {u"exit"_s, u"0"_s}}));
        // A program that does not exist makes startDetached return false.
        QVERIFY(!startDetached({.program = u"no-such-program-xyz"_s}));
        // Let the detached child end before the leak check (it is not ours to reap).
        QTRY_COMPARE_WITH_TIMEOUT(test::livingChildProcesses(), 0, 10'000);
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
