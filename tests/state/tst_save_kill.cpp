// Killing the process at any moment of a save leaves the old or the new list file, never a
// torn one: many kills, each known to land inside a write (the helper said it had begun and
// not ended), through the file writer, through AppState::save and through the start-up save.
#include "await_task.h"
#include "file_bytes.h"
#include "save_rounds.h"
#include "state/app_state.h"
#include "state/list_file.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Kills that must land inside a write, per way of saving.
constexpr int kKillsInsideAWrite = 40;
// A kill lands before, inside or after a write; the attempts bound the whole test.
constexpr int kAttempts = 10 * kKillsInsideAWrite;

using test::readFile;
using test::writeFile;

// Starts the helper, waits until it begins its first write, kills it a random moment later.
// The round whose write the kill landed in, or none when it landed between writes (or after the
// helper ended).
std::optional<int> killedInsideRound(const QString &mode, const QString &path)
{
    QProcess child;
    child.start(QString::fromUtf8(LIST_SAVE_CHILD), {mode, path});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(10000))
        qFatal("the helper did not start writing");
    QTest::qWait(int(QRandomGenerator::global()->bounded(0, 12)));
    if (child.state() != QProcess::NotRunning) {
        child.kill(); // SIGKILL: no chance to finish the write
        child.waitForFinished(10000);
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> last = lines.last().split(' ');
    if (last.value(0) != "writing")
        return std::nullopt;
    return last.value(1).toInt();
}

} // namespace

class TestSaveKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killDuringSaves_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("file writer") << u"write"_s;
        QTest::newRow("AppState::save") << u"save"_s;
    }
    void killDuringSaves()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        int inside = 0;
        for (int attempt = 0; attempt < kAttempts && inside < kKillsInsideAWrite; ++attempt) {
            const int before = test::saveRoundOf(readFile(path)); // -1: none yet
            const std::optional<int> round = killedInsideRound(mode, path);
            const int found = test::saveRoundOf(readFile(path));
            QVERIFY2(found > 0 || !QFile::exists(path), "a torn list file");
            if (!round)
                continue;
            ++inside;
            // Killed while writing round N: the file is round N or the one before it (for the
            // first round, the file the helper found).
            const int previous = *round > 1 ? *round - 1 : before;
            QVERIFY2(
                found == *round || found == previous,
                qPrintable(u"killed in round %1, the file is round %2"_s.arg(*round).arg(found)));
        }
        QCOMPARE(inside, kKillsInsideAWrite);
    }

    // The start-up save of a list that loading repaired: the file is the old one or the
    // repaired one.
    void killDuringTheStartupSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        auto apps = test::saveRoundApps(1);
        for (const auto &entry : apps)
            entry->category = u"gone"_s; // moved to "general" by loading
        const QByteArray before = listFileText({}, apps);
        QByteArray repaired;
        {
            QTemporaryDir other;
            AppState state;
            state.setDataFolder(other.path());
            writeFile(state.listFile, before);
            test::awaitTask(state.load());
            repaired = readFile(state.listFile);
            QVERIFY(repaired != before);
        }
        int inside = 0;
        for (int attempt = 0; attempt < kAttempts && inside < kKillsInsideAWrite; ++attempt) {
            writeFile(path, before);
            inside += killedInsideRound(u"startup"_s, path) ? 1 : 0;
            const QByteArray after = readFile(path);
            QVERIFY2(after == before || after == repaired, "a torn list file");
        }
        QCOMPARE(inside, kKillsInsideAWrite);
    }
};

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_save_kill.moc"
