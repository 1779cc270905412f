// Start-up: the command line, the activity log and init's steps.
#include "await_task.h"
#include "file_bytes.h"
#include "platform/paths.h"
#include "state/app_state.h"
#include "state/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        const CommandLineOptions options = parseCommandLine(arguments);
        QCOMPARE(options.page, page);
        QCOMPARE(options.search, search);
        applyCommandLine(arguments);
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

    // The log file rolls over at its size limit: the full file is kept as the previous one,
    // and no line is lost between the two. A log left by an earlier run counts towards the limit.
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
        if (!earlier.isEmpty()) {
            QFile file(state.logFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        state.logFileLimit = 1000;
        // Fewer lines than fill the limit from an empty file: with an earlier log they do.
        for (int i = 1; i <= 10; ++i)
            state.log(u"שורה "_s + QString::number(i));
        QCOMPARE(QFile::exists(state.previousLogFile()), !earlier.isEmpty());
        for (int i = 11; i <= 100; ++i)
            state.log(u"שורה "_s + QString::number(i));
        const QByteArray previous = readFile(state.previousLogFile());
        const QByteArray current = readFile(state.logFile);
        QVERIFY(previous.size() >= 1000 && previous.size() < 1100);
        QVERIFY(current.size() < 1000);
        QVERIFY(current.endsWith(u"] שורה 100\n"_s.toUtf8()));
        // The two files hold the last lines without a gap: the line before the current file's
        // first one ends the previous file.
        const int firstCurrent
            = QString::fromUtf8(current.left(current.indexOf('\n'))).section(u' ', -1).toInt();
        const QString lastPrevious = u"] שורה "_s + QString::number(firstCurrent - 1) + u'\n';
        QVERIFY(previous.endsWith(lastPrevious.toUtf8()));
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
