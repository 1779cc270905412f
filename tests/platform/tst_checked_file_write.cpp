// The one checked whole-file write that every file Tolvane writes goes through: what a full disk
// or a folder that cannot take the file does to it, and what it leaves behind.
#include "failing_disk.h"
#include "file_bytes.h"

#include "platform/checked_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace tolvane;
using Step = FileWriteFailure::Step;

Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// Every file of the folder, hidden ones too: a temporary file left behind shows here.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestCheckedFileWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A full disk fails the write with the system's own reason and leaves the earlier file as it
    // was, byte for byte — a text short enough to sit in a write buffer too, which QSaveFile
    // reported saved while it left the file empty.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("earlier");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("diskLimit");
        const QByteArray report = "<html><body>the earlier report</body></html>\n";
        QTest::newRow("short text, full from the first byte") << std::optional(report) << 300 << 0;
        QTest::newRow("short text, full after a few bytes") << std::optional(report) << 300 << 16;
        QTest::newRow("long text") << std::optional(QByteArray(5000, 'o')) << 300000 << 4096;
        QTest::newRow("no earlier file") << std::optional<QByteArray>() << 300 << 16;
    }
    void fullDiskKeepsTheEarlierFile()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit (POSIX)");
#else
        QFETCH(std::optional<QByteArray>, earlier);
        QFETCH(int, size);
        QFETCH(int, diskLimit);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"report.html"_s);
        if (earlier)
            test::writeFile(path, *earlier);
        std::optional<FileWriteFailure> failed;
        {
            test::FullDisk full{rlim_t(diskLimit)};
            failed = writeWholeFile(path, QByteArray(size, 'n'));
        }
        QVERIFY(failed);
        QCOMPARE(failed->step, Step::write);
        QCOMPARE(failed->systemError, qt_error_string(EFBIG));
        QCOMPARE(failed->text(), u"cannot write the temporary file: "_s + qt_error_string(EFBIG));
        if (earlier) {
            QCOMPARE(test::readFile(path), *earlier);
            QCOMPARE(filesIn(dir.path()), QStringList{u"report.html"_s});
        } else {
            QCOMPARE(filesIn(dir.path()), QStringList());
        }
#endif
    }

    // A folder that cannot take the file: the step that failed, the system's reason, and
    // nothing left behind.
    void folderThatCannotTakeTheFile()
    {
        QTemporaryDir dir;
        const std::optional<FileWriteFailure> missing
            = writeWholeFile(dir.filePath(u"no/such/folder/kit.json"_s), "{}");
        QVERIFY(missing);
        QCOMPARE(missing->step, Step::create);
        QVERIFY(!missing->systemError.isEmpty());

        const QString folder = dir.filePath(u"kit.json"_s);
        QVERIFY(QDir().mkdir(folder));
        const std::optional<FileWriteFailure> inPlace = writeWholeFile(folder, "{}");
        QVERIFY(inPlace);
        QCOMPARE(inPlace->step, Step::replace);
        QVERIFY(!inPlace->systemError.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // A good write replaces the whole file (a shorter text leaves nothing of the longer one)
    // and keeps the permissions the file had.
    void replacesTheWholeFileKeepingItsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"last-run.json"_s);
        QCOMPARE(writeWholeFile(path, QByteArray(10000, 'a')), std::nullopt);
        const QFile::Permissions chosen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                          | QFile::WriteUser | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path, chosen));
        const QFile::Permissions before = QFile::permissions(path);
        QCOMPARE(writeWholeFile(path, "short"), std::nullopt);
        QCOMPARE(test::readFile(path), QByteArray("short"));
        QCOMPARE(QFile::permissions(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{u"last-run.json"_s});
    }
};

QTEST_GUILESS_MAIN(TestCheckedFileWrite)
#include "tst_checked_file_write.moc"
