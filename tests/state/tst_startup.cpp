// Start-up: the command line, the activity log and init's steps.
#include "await_task.h"
#include "failing_disk.h"
#include "file_bytes.h"
#include "platform/paths.h"
#include "state/app_state.h"
#include "state/startup_switches.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

using test::readFile;

// Sets or unsets an environment variable for one test and puts the old value back.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_saved(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                  : std::nullopt)
    {
        set(value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt);
    }
    ~EnvironmentVariable() { set(m_saved); }

private:
    void set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

// APPDATA, where the data folder goes.
class AppDataVariable : public EnvironmentVariable
{
public:
    explicit AppDataVariable(const std::optional<QString> &value)
        : EnvironmentVariable("APPDATA", value)
    {
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("page");
        QTest::addColumn<std::optional<QString>>("search");
        const std::optional<QString> none;
        QTest::newRow("nothing") << QStringList() << 0 << none;
        QTest::newRow("page 3") << QStringList({u"--page=3"_s}) << 3 << none;
        QTest::newRow("page 7 clamped") << QStringList({u"--page=7"_s}) << 3 << none;
        QTest::newRow("page -1 clamped") << QStringList({u"--page=-1"_s}) << 0 << none;
        QTest::newRow("plus sign") << QStringList({u"--page=+2"_s}) << 2 << none;
        QTest::newRow("not a number") << QStringList({u"--page=abc"_s}) << 0 << none;
        QTest::newRow("trailing text") << QStringList({u"--page=2x"_s}) << 0 << none;
        QTest::newRow("blank") << QStringList({u"--page= 2"_s}) << 0 << none;
        QTest::newRow("bare") << QStringList({u"--page="_s}) << 0 << none;
        QTest::newRow("sign only") << QStringList({u"--page=-"_s}) << 0 << none;
        QTest::newRow("64-bit max") << QStringList({u"--page=9223372036854775807"_s}) << 3 << none;
        QTest::newRow("beyond 64 bits")
            << QStringList({u"--page=9223372036854775808"_s}) << 0 << none;
        QTest::newRow("64-bit min") << QStringList({u"--page=-9223372036854775808"_s}) << 0 << none;
        QTest::newRow("empty search")
            << QStringList({u"--search="_s}) << 1 << std::optional<QString>(u""_s);
        QTest::newRow("search kept as is")
            << QStringList({u"--search= 7-zip "_s}) << 1 << std::optional<QString>(u" 7-zip "_s);
        QTest::newRow("search then page") << QStringList({u"--search=zip"_s, u"--page=2"_s}) << 2
                                          << std::optional<QString>(u"zip"_s);
        QTest::newRow("page then search") << QStringList({u"--page=2"_s, u"--search=zip"_s}) << 1
                                          << std::optional<QString>(u"zip"_s);
        QTest::newRow("later search wins") << QStringList({u"--search=a"_s, u"--search=b"_s}) << 1
                                           << std::optional<QString>(u"b"_s);
        QTest::newRow("other case, inside")
            << QStringList({u"--Page=2"_s, u"x--page=2"_s, u"--SEARCH=a"_s, u"-page=1"_s}) << 0
            << none;
        QTest::newRow("page switch holding search")
            << QStringList({u"--page=--search=x"_s}) << 0 << none;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, page);
        QFETCH(std::optional<QString>, search);
        const StartupSwitches options = parseStartupSwitches(arguments);
        QCOMPARE(options.page, page);
        QCOMPARE(options.search, search);
        applyStartupSwitches(arguments);
        QCOMPARE(initialPage, page);
        QCOMPARE(pendingSearch, search);
    }

    void logLineFormat()
    {
        const QDateTime at(QDate(2025, 4, 3), QTime(9, 5, 7));
        QCOMPARE(AppState::formatLogLine(at, u"שלום"_s), u"[2025-04-03 09:05:07] שלום"_s);
        QCOMPARE(AppState::formatLogLine(at, QString()), u"[2025-04-03 09:05:07] "_s);
        QCOMPARE(
            AppState::formatLogLine(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0)), u"a\nb"_s),
            u"[2025-12-31 23:59:00] a\nb"_s);
    }

    // Each line carries the local time of its call, second by second, in memory and in the
    // file alike, also across the turn of a second.
    void logStampFollowsTheClock()
    {
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        const auto stamp = [](const QDateTime &at) {
            return AppState::formatLogLine(at, {});
        };
        QSet<QString> seen;
        QElapsedTimer wall;
        wall.start();
        while (seen.size() < 2 && wall.elapsed() < 3000) {
            const QString before = stamp(QDateTime::currentDateTime());
            state.log(u"שורה"_s);
            const QString after = stamp(QDateTime::currentDateTime());
            const QString line = state.logLines.last();
            const QString own = line.left(before.size());
            QVERIFY2(own >= before && own <= after, qPrintable(line));
            QCOMPARE(line.mid(own.size()), u"שורה"_s);
            seen.insert(own);
            QTest::qWait(line.size() % 7); // a few lines a second, some within one millisecond
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(QString::fromUtf8(readFile(state.logFile)), state.logLines.join(u'\n') + u'\n');
    }

    void logBeforeFileIsSet()
    {
        AppState state;
        QSignalSpy logged(&state, &AppState::logged);
        QSignalSpy changed(&state, &AppState::changed);
        state.log(u"early"_s);
        QCOMPARE(state.logLines.size(), 1);
        QVERIFY(state.logLines[0].endsWith(u"] early"_s));
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0][0].toString(), state.logLines[0]);
        QCOMPARE(changed.size(), 0); // logging does not announce
    }

    void logTrimsMemoryKeepsFile()
    {
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        for (int i = 1; i <= 3000; ++i)
            state.log(QString::number(i));
        QCOMPARE(state.logLines.size(), 3000);
        state.log(u"3001 שורה"_s);
        QCOMPARE(state.logLines.size(), 2501);
        QVERIFY(state.logLines.first().endsWith(u"] 501"_s));
        QVERIFY(state.logLines.last().endsWith(u"] 3001 שורה"_s));

        const QByteArray file = readFile(state.logFile);
        QVERIFY(file.endsWith(u"] 3001 שורה\n"_s.toUtf8()));
        QCOMPARE(file.count('\n'), 3001);
        QVERIFY(!file.contains('\r'));
        QVERIFY(file.startsWith('['));
    }

    void initLoadsIntoDataFolder()
    {
        QTemporaryDir appData;
        AppDataVariable variable(appData.path());
        AppState state;
        QSignalSpy changed(&state, &AppState::changed);
        awaitTask(state.init());
        // In the platform's own separators throughout (Qt's temporary path has "/" on Windows).
        const QString folder = joinPath(
            joinPath(QDir::toNativeSeparators(appData.path()), u"Brimcote"_s), u"Tolvane"_s);
        QCOMPARE(state.dataDir, folder);
        QCOMPARE(state.listFile, joinPath(folder, u"apps.json"_s));
        QCOMPARE(state.logFile, joinPath(folder, u"install-log.txt"_s));
        QVERIFY(QFile::exists(state.listFile));
        QCOMPARE(state.apps.size(), 160);
        QVERIFY(changed.size() >= 1);
        QVERIFY(!state.startupError);
        QVERIFY(readFile(state.logFile).contains(u"קטלוג כלים"_s.toUtf8()));
        QVERIFY(!state.initializing); // start-up has run to its end
        QVERIFY_THROWS_EXCEPTION(std::logic_error, state.setDataFolder(folder));
    }

    void initWithoutAppData()
    {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        {
            AppDataVariable variable(std::nullopt);
            QCOMPARE(
                AppState::dataFolderFromEnvironment(),
                joinPath(joinPath(QDir::toNativeSeparators(QDir::currentPath()), u"Brimcote"_s),
                         u"Tolvane"_s));
            AppState state;
            awaitTask(state.init());
            QVERIFY(QFile::exists(cwd.path() + u"/Brimcote/Tolvane/apps.json"_s));
        }
        QDir::setCurrent(before);
    }

    // A step that fails is logged and shown, start-up ends, and later steps still run.
    void initFailedStep()
    {
        QTemporaryDir dir;
        const QString blocker = dir.path() + u"/file"_s;
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        AppDataVariable variable(blocker); // a file where the folder must go
        AppState state;
        awaitTask(state.init());
        QVERIFY(state.startupError);
        QVERIFY(state.logLines.first().contains(u"] שגיאה בהפעלה: "_s));
        QVERIFY(!state.initializing);
        QCOMPARE(state.apps.size(), 160); // loading still ran
        QVERIFY(state.logLines.join(u'\n').contains(u"שגיאה בשמירת הרשימה: "_s));
    }

    // The log file rolls over at its size limit: the full file is kept as install-log.1.txt,
    // the one before as install-log.2.txt, and no line is lost between the three. A log left by
    // an earlier run counts towards the limit.
    void logRollsOver_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::newRow("a new log") << QByteArray();
        QTest::newRow("a log of an earlier run")
            << QByteArray("[2025-01-01 00:00:00] x\n").repeated(30);
    }
    void logRollsOver()
    {
        QFETCH(QByteArray, earlier);
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        if (!earlier.isEmpty())
            test::writeFile(state.logFile, earlier);
        state.logFileLimit = 1000;
        // Fewer lines than fill the limit from an empty file: with an earlier log they do.
        for (int i = 1; i <= 10; ++i)
            state.log(u"שורה "_s + QString::number(i));
        QCOMPARE(QFile::exists(state.rolledLogFile(1)), !earlier.isEmpty());
        for (int i = 11; i <= 200; ++i) // several roll-overs
            state.log(u"שורה "_s + QString::number(i));
        QCOMPARE(QFileInfo(state.rolledLogFile(1)).fileName(), u"install-log.1.txt"_s);
        QCOMPARE(QFileInfo(state.rolledLogFile(2)).fileName(), u"install-log.2.txt"_s);
        const QByteArray older = readFile(state.rolledLogFile(2));
        const QByteArray newer = readFile(state.rolledLogFile(1));
        const QByteArray current = readFile(state.logFile);
        for (const QByteArray &kept : {older, newer})
            QVERIFY(kept.size() >= 1000 && kept.size() < 1100);
        QVERIFY(current.size() < 1000);
        QVERIFY(current.endsWith(u"] שורה 200\n"_s.toUtf8()));
        QCOMPARE(QDir(dir.path()).entryList({u"install-log*"_s}).size(), 3);
        // The files hold the last lines without a gap: the line before a file's first one ends
        // the file before it.
        const auto firstNumber = [](const QByteArray &file) {
            return QString::fromUtf8(file.left(file.indexOf('\n'))).section(u' ', -1).toInt();
        };
        const auto endsBefore = [](const QByteArray &file, int number) {
            return file.endsWith((u"] שורה "_s + QString::number(number - 1) + u'\n').toUtf8());
        };
        QVERIFY(endsBefore(newer, firstNumber(current)));
        QVERIFY(endsBefore(older, firstNumber(newer)));
    }

    // A name or output line that carries control characters cannot forge a line of the log
    // or reach a terminal through it, and a huge one makes a bounded line.
    void logLinesAreMadePrintable()
    {
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        QSignalSpy logged(&state, &AppState::logged);
        state.log(u"מתקין: Evil\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה\x1b]0;x\x07"_s
                  + QChar(u'\0'));
        state.log(u"מתקין: "_s + QString(1 << 20, u'n'));
        const QByteArray file = readFile(state.logFile);
        QCOMPARE(file.count('\n'), 2);
        for (const char control : {'\x1b', '\x07', '\0', '\r'})
            QVERIFY(!file.contains(control));
        QVERIFY(state.logLines[0].endsWith(
            u"] מתקין: Evil\\n[2026-12-17 10:00:00]    תוצאה: הותקנה בהצלחה\\x1b]0;x\\x07\\x00"_s));
        QVERIFY(state.logLines[1].endsWith(u"n… (נחתך)"_s));
        QVERIFY(state.logLines[1].size() < 4100);
        QCOMPARE(logged[1][0].toString(), state.logLines[1]);
        QCOMPARE(QString::fromUtf8(file), state.logLines.join(u'\n') + u'\n');
    }

    // While the log file cannot be written its lines wait in memory; the window and tolvanectl
    // are told once, and the next line that gets through writes them all, in order, once each.
    void unwritableLogKeepsItsLines_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else the file cannot be opened at all
        QTest::newRow("full disk, a line cut in the middle") << true;
        QTest::newRow("the file cannot be opened") << false;
    }
    void unwritableLogKeepsItsLines()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit (POSIX)");
#else
        QFETCH(bool, fullDisk);
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        QSignalSpy failed(&state, &AppState::logFileFailed);
        QSignalSpy changed(&state, &AppState::changed);
        QStringList expected;
        const auto logLine = [&](const QString &message) {
            state.log(message);
            expected.append(state.logLines.last());
        };
        if (fullDisk)
            logLine(u"לפני"_s);
        else
            QVERIFY(QDir().mkdir(state.logFile)); // a folder where the file should be
        {
            std::optional<test::FullDisk> full;
            if (fullDisk)
                full.emplace(rlim_t(QFileInfo(state.logFile).size() + 10));
            for (int i = 1; i <= 4; ++i)
                logLine(u"שורה בזמן התקלה "_s + QString::number(i));
        }
        QCOMPARE(failed.size(), 1);
        QVERIFY(state.logFileError);
        QVERIFY(state.logFileError->startsWith(state.logFile + u": "_s));
        QVERIFY2(state.logFileError->endsWith(qt_error_string(fullDisk ? EFBIG : EISDIR)),
                 qPrintable(*state.logFileError));
        QCOMPARE(QString(failed[0][0].toString()), *state.logFileError);
        QCOMPARE(changed.size(), 1);

        if (!fullDisk)
            QVERIFY(QDir().rmdir(state.logFile));
        logLine(u"אחרי"_s);
        QVERIFY(!state.logFileError);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(QString::fromUtf8(readFile(state.logFile)), expected.join(u'\n') + u'\n');
#endif
    }

    // An outage longer than the log's limit keeps the latest lines it can hold; the file says
    // how many it lost, where they were.
    void aLongOutageDropsTheOldestLinesAndSaysSo()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit (POSIX)");
#else
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        state.logFileLimit = 300;
        state.log(u"לפני"_s);
        {
            test::FullDisk full{rlim_t(QFileInfo(state.logFile).size())};
            for (int i = 1; i <= 30; ++i)
                state.log(u"שורה "_s + QString::number(i));
        }
        state.log(u"אחרי"_s);
        // Written at once, then rolled over (the file is beyond the limit).
        const QStringList lines
            = QString::fromUtf8(readFile(state.rolledLogFile(1))).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.first().endsWith(u"] לפני"_s));
        static const QRegularExpression note(u"\\] (\\d+) שורות יומן לא נכתבו לקובץ"_s);
        const QRegularExpressionMatch dropped = note.match(lines.value(1));
        QVERIFY2(dropped.hasMatch(), qPrintable(lines.value(1)));
        const int count = dropped.captured(1).toInt();
        QVERIFY(count > 0 && count < 30);
        QCOMPARE(lines.size(), 1 + 1 + (30 - count) + 1);
        for (int i = count + 1; i <= 30; ++i)
            QVERIFY(lines[i - count + 1].endsWith(u"] שורה "_s + QString::number(i)));
        QVERIFY(lines.last().endsWith(u"] אחרי"_s));
#endif
    }

    // One process per list: a second start-up on the same data folder learns who holds it,
    // saves nothing and says so; the window goes on, tolvanectl stops there.
    void secondProcessOnTheList()
    {
        QTemporaryDir appData;
        AppDataVariable variable(appData.path());
        AppState first;
        awaitTask(first.init());
        QVERIFY(!first.listHolder);
        const QByteArray saved = readFile(first.listFile);

        AppState window;
        awaitTask(window.init());
        QVERIFY(window.listHolder);
        QVERIFY(window.listHolder->contains(QString::number(QCoreApplication::applicationPid())));
        QVERIFY(window.startupError);
        QCOMPARE(window.apps.size(), 160); // read, not written
        QVERIFY(!awaitTask(window.save()));
        QCOMPARE(readFile(first.listFile), saved);

        AppState command;
        command.stopWhenListHeld = true;
        awaitTask(command.init());
        QVERIFY(command.listHolder);
        QVERIFY(command.apps.isEmpty()); // stopped before loading
        QVERIFY(!command.initializing);
    }

    // The lock file goes when the session ends (the window's AppState lives to the end of the
    // process, so its destructor is never the one to remove it).
    void endSessionRemovesTheLockFile()
    {
        QTemporaryDir appData;
        AppDataVariable variable(appData.path());
        AppState state;
        awaitTask(state.init());
        const QString lock = joinPath(state.dataDir, u"tolvane.lock"_s);
        QVERIFY(QFile::exists(lock));
        state.endSession();
        QVERIFY(!QFile::exists(lock));
    }

    // A scan's export file that a killed process left behind is swept at the next start; one
    // that a running scan may still be using (written within the hour), and other programs'
    // files, are kept.
    void startSweepsLeftExportFiles()
    {
        QTemporaryDir appData;
        AppDataVariable variable(appData.path());
        QTemporaryDir temp;
#ifdef Q_OS_WIN
        EnvironmentVariable tempVariable("TMP", temp.path());
#else
        EnvironmentVariable tempVariable("TMPDIR", temp.path());
#endif
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto writeFile = [&](const QString &name, const QDateTime &written) {
            QFile file(temp.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        };
        writeFile(u"tolvane_export_1700000000000_0_1f.json"_s, now.addSecs(-2 * 3600));
        writeFile(u"tolvane_export_1700000000001_3_2e.json"_s, now.addDays(-30));
        writeFile(u"tolvane_export_1800000000000_0_3d.json"_s, now.addSecs(-60));
        writeFile(u"someone_else.json"_s, now.addDays(-30));
        QFile inUse(temp.filePath(u"tolvane_export_1800000000001_1_4c.json"_s));
        QVERIFY(inUse.open(QIODevice::WriteOnly)); // open, as winget writes it
        AppState state;
        awaitTask(state.init());
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"someone_else.json"_s, u"tolvane_export_1800000000000_0_3d.json"_s,
                              u"tolvane_export_1800000000001_1_4c.json"_s}));
    }

    // The lock is held only while its process lives: a later start takes it.
    void listLockEndsWithItsHolder()
    {
        QTemporaryDir appData;
        AppDataVariable variable(appData.path());
        {
            AppState first;
            awaitTask(first.init());
        }
        AppState next;
        awaitTask(next.init());
        QVERIFY(!next.listHolder);
        QVERIFY(!next.savesRefused);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
