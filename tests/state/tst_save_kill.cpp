// Killing the process at any moment of a save leaves the old or the new list file, never a
// torn one.
#include "save_rounds.h"
#include "state/list_file.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

class TestSaveKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killDuringSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        QList<int> roundsSeen;
        for (int attempt = 0; attempt < 15; ++attempt) {
            QProcess child;
            child.start(QString::fromUtf8(LIST_SAVE_CHILD), {path});
            QVERIFY(child.waitForStarted(10000));
            QVERIFY(child.waitForReadyRead(10000));
            QTest::qWait(int(QRandomGenerator::global()->bounded(1, 60)));
            child.kill(); // SIGKILL: no chance to finish the write
            QVERIFY(child.waitForFinished(10000));

            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const ListFileRead read = parseListFile(bytes);
            QVERIFY2(read.content, qPrintable(read.error));
            const QString first = read.content->apps.value(0)->name;
            QVERIFY(first.startsWith(u"round "_s));
            const int round = first.mid(6).toInt();
            QCOMPARE(bytes, test::saveRoundText(round));
            roundsSeen.append(round);
        }
        qInfo() << "rounds found after the kills:" << roundsSeen;
    }
};

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_save_kill.moc"
