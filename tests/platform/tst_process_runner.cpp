#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/process_runner.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

class TestProcessRunner : public QObject
{
    Q_OBJECT

private:
    QString winsim() const { return m_machine->simBin() + u"/winsim"_s; }
    RunResult run(const QStringList &args, std::optional<std::chrono::milliseconds> limit = {})
    {
        return awaitTask(runCaptured(winsim(), args, limit));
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

    void argumentsReachTheChildUnchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{u"install"_s, u"--id"_s, u"Git.Git"_s};
        QTest::newRow("blanks") << QStringList{u"--override"_s, u"/S /D=C:\\Program Files\\X"_s};
        QTest::newRow("quotes") << QStringList{u"say \"hi\""_s, u"\""_s, u"a\"b"_s};
        QTest::newRow("backslashes")
            << QStringList{u"C:\\dir\\"_s, u"\\\\server\\share\\"_s, u"a\\\\\"b"_s};
        QTest::newRow("hebrew") << QStringList{u"מתקין תוכנות"_s, u"כללי"_s};
        QTest::newRow("empty and blank") << QStringList{QString(), u" "_s, u"\t"_s};
    }
    void argumentsReachTheChildUnchanged()
    {
        QFETCH(QStringList, arguments);
        const RunResult result = run(QStringList{u"args"_s} + arguments);
        QCOMPARE(result.exitCode, 0);
        const QJsonArray echoed = QJsonDocument::fromJson(result.stdOut.toUtf8()).array();
        QCOMPARE(echoed.toVariantList(), QVariant(arguments).toList());
    }

    void characterSplitAcrossReadsIsDecodedWhole()
    {
        // "א" is D7 90; the two bytes arrive 150 ms apart, each in a read of its own.
        QStringList pieces;
        ProcessRun childRun{.program = winsim(),
                        .arguments = {u"pieces"_s, u"150"_s, u"41d7"_s, u"9042"_s},
                        .onStdOut = [&](const QString &text) { pieces << text; }};
        const ProcessOutcome outcome = awaitTask(runProcess(childRun));
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(pieces.join(QString()), u"AאB"_s);
        QVERIFY2(pieces.size() >= 2, "the pieces should arrive as separate reads");
        QCOMPARE(pieces.first(), u"A"_s);
    }

    void malformedBytesBecomeReplacementCharacters()
    {
        const RunResult result = run({u"pieces"_s, u"0"_s, u"41ff42"_s, u"c3"_s, u"28"_s});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut, u"A\uFFFDB\uFFFD("_s);
    }

    void standardErrorIsCapturedApart()
    {
        const RunResult result = run({u"stderr"_s, QString::fromLatin1("שגיאה"_ba.toHex())});
        QCOMPARE(result.stdOut, QString());
        QCOMPARE(result.stdErr, u"שגיאה"_s);
    }

    void fullWindowsExitCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("zero") << u"0"_s << qint64(0);
        QTest::newRow("small") << u"5"_s << qint64(5);
        QTest::newRow("installer 1603") << u"1603"_s << qint64(1603);
        QTest::newRow("winget hex") << u"0x8A150014"_s << qint64(-1978335212);
        QTest::newRow("winget negative") << u"-1978335212"_s << qint64(-1978335212);
        QTest::newRow("all bits") << u"0xFFFFFFFF"_s << qint64(-1);
    }
    void fullWindowsExitCodes()
    {
        QFETCH(QString, code);
        QFETCH(qint64, expected);
        const RunResult result = run({u"exit"_s, code});
        QCOMPARE(result.exitCode, expected);
        QCOMPARE(quint32(result.exitCode), quint32(expected));
    }

    void missingProgramFailsAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(ProcessStartError,
                                 awaitTask(runCaptured(u"no-such-program-xyz"_s, {})));
        // The failure must not wait out any start timeout.
        QVERIFY(clock.elapsed() < 10'000);
    }

    void hangingChildIsKilledAtTheLimit()
    {
        QElapsedTimer clock;
        clock.start();
        ProcessRun childRun{.program = winsim(), .arguments = {u"hang"_s}, .limit = 300ms,
                        .drain = 200ms};
        const ProcessOutcome outcome = awaitTask(runProcess(childRun));
        QCOMPARE(outcome.exitCode, kExitTimedOut);
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(clock.elapsed() < 300 + 200 + 5'000);
    }

    void childSeesTheEndOfItsInputAtOnce()
    {
        const RunResult result = run({u"stdin"_s}, 10s);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut, u"eof"_s);
    }

    void crashIsReportedAsACrash()
    {
        ProcessRun childRun{.program = winsim(), .arguments = {u"crash"_s}};
        const ProcessOutcome outcome = awaitTask(runProcess(childRun));
        QVERIFY(outcome.crashed);
    }

    void hugeOutputSurvives()
    {
        const qint64 bytes = 20'000'000;
        const RunResult result = run({u"big"_s, QString::number(bytes)});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut.size(), bytes);
    }

    void detachedStartDoesNotWait()
    {
        QVERIFY(startDetached(winsim(), {u"exit"_s, u"0"_s}));
        QVERIFY(!startDetached(u"no-such-program-xyz"_s, {}));
        // Let the detached child end before the leak check (it is not ours to reap).
        QTest::qWait(200);
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
