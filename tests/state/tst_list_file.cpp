// Loading and saving the list file through AppState: repairs, backups, the catalog merge, and
// the guarantees of the save (serialised, latest wins, failures keep the old file).
#include "await_task.h"
#include "failing_disk.h"
#include "file_bytes.h"
#include "state/app_state.h"
#include "state/catalog.h"
#include "state/list_file.h"
#include "state/list_file_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

using test::readFile;
using test::writeFile;

QStringList filesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

QStringList ids(const QList<std::shared_ptr<AppEntry>> &apps)
{
    QStringList result;
    for (const auto &entry : apps)
        result.append(entry->id);
    return result;
}

QStringList categoryIds(const AppState &state)
{
    QStringList result;
    for (const auto &category : state.categories)
        result.append(category->id);
    return result;
}

// An AppState whose data folder is a fresh temporary folder, named in the platform's own
// separators as the program names its data folder.
struct Fixture
{
    QTemporaryDir dir;
    AppState state;
    Fixture() { state.setDataFolder(QDir::toNativeSeparators(dir.path())); }
    bool logHas(const QString &text) const
    {
        return std::any_of(state.logLines.begin(), state.logLines.end(),
                           [&](const QString &line) { return line.contains(text); });
    }
    int logCount(const QString &text) const
    {
        return int(std::count_if(state.logLines.begin(), state.logLines.end(),
                                 [&](const QString &line) { return line.contains(text); }));
    }
};

const QString kReadFailed = u"] שגיאה בקריאת הרשימה: "_s;
const QString kSaveFailed = u"] שגיאה בשמירת הרשימה: "_s;

// The files a save may leave beside the list file: its own temporary files.
QStringList temporaryFiles(const QString &folder)
{
    QStringList found = filesIn(folder, u"apps.json.*"_s);
    found.removeIf([](const QString &name) { return name.startsWith(u"apps.json.broken-"_s); });
    return found;
}

// A damaged list of about `megabytes` MB: programs, then a cut.
[[maybe_unused]] QByteArray damagedList(int megabytes)
{
    QByteArray text = R"({"version":2,"catalogVersion":1,"apps":[)";
    for (int i = 0; text.size() < megabytes * 1000000; ++i)
        text += R"({"id":"Vendor.Program)" + QByteArray::number(i) + R"(","name":"תוכנה"},)";
    return text;
}

} // namespace

class TestListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStart()
    {
        Fixture f;
        awaitTask(f.state.load());
        QCOMPARE(f.state.categories.size(), 19);
        QCOMPARE(f.state.categories.last()->id, u"general"_s);
        QCOMPARE(f.state.apps.size(), 160);
        QCOMPARE(f.state.apps.first()->id, u"Google.Chrome"_s);
        QVERIFY(std::none_of(f.state.apps.begin(), f.state.apps.end(),
                             [](const auto &e) { return e->selected; }));
        QVERIFY(f.logHas(u"קטלוג כלים: נוספו 160 תוכנות, 19 קטגוריות"_s));
        QVERIFY(!f.state.listReadError); // no list yet is no list that could not be read
        QVERIFY(filesIn(f.dir.path(), u"apps.backup-*"_s).isEmpty());
        QVERIFY(filesIn(f.dir.path(), u"*.broken-*"_s).isEmpty());
        QCOMPARE(readFile(f.state.listFile), listFileText(f.state.categories, f.state.apps));
        QVERIFY(temporaryFiles(f.dir.path()).isEmpty());
    }

    // Files the system cannot read at all: copied aside, then a fresh catalog list.
    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("array") << QByteArray("[{\"id\":\"x\"}]");
        QTest::newRow("broken json") << QByteArray("{\"apps\": [ {\"id\": \"x\" ");
    }
    void unreadable()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        writeFile(f.state.listFile, bytes);
        awaitTask(f.state.load());
        QCOMPARE(f.logCount(kReadFailed), 1);
        QVERIFY(f.state.listReadError); // the list in memory is the catalog's, not the user's
        const QStringList broken = filesIn(f.dir.path(), u"apps.json.broken-*"_s);
        QCOMPARE(broken.size(), 1);
        QVERIFY(
            QRegularExpression(u"^apps\\.json\\.broken-\\d{13}$"_s).match(broken[0]).hasMatch());
        QCOMPARE(readFile(QDir(f.dir.path()).filePath(broken[0])), bytes);
        QVERIFY(f.logHas(u"] הקובץ שלא נקרא הועתק הצידה: "_s
                         + QDir::toNativeSeparators(QDir(f.dir.path()).filePath(broken[0]))));
        QVERIFY(f.logHas(u"] הרשימה הוחלפה ברשימת הקטלוג"_s));
        QCOMPARE(f.state.apps.size(), 160);
        QVERIFY(filesIn(f.dir.path(), u"apps.backup-*"_s).isEmpty());
        QCOMPARE(readFile(f.state.listFile), listFileText(f.state.categories, f.state.apps));
        QVERIFY(!f.state.savesRefused);
    }

    // A list whose bytes are not safe (not read, or not copied aside) is never replaced: the
    // program runs on the catalog, and every save is refused, logged and shown.
    void unsafeListIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("no permission to read") << true;
        QTest::newRow("damaged 6 MB list, 1 MB free") << false;
    }
    void unsafeListIsNeverReplaced()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit and an effective user (POSIX)");
#else
        QFETCH(bool, unreadable);
        Fixture f;
        const QByteArray bytes
            = unreadable ? QByteArray(R"({"version":2,"catalogVersion":1,"categories":[],
                                         "apps":[{"id":"Mine.Only","category":"general"}]})")
                         : damagedList(6);
        writeFile(f.state.listFile, bytes);
        {
            std::optional<test::UnreadableFile> locked;
            std::optional<test::FullDisk> full;
            if (unreadable)
                locked.emplace(f.state.listFile, f.dir.path());
            else
                full.emplace(1000000);
            awaitTask(f.state.load());
            QCOMPARE(f.state.apps.size(), 160); // the catalog, in memory
            QVERIFY(f.state.listReadError);
            QVERIFY(f.state.savesRefused);
            QVERIFY(f.state.startupError);
            f.state.apps.first()->selected = true;
            QVERIFY(!awaitTask(f.state.save()));
            f.state.startSave();
        }
        QCOMPARE(readFile(f.state.listFile), bytes);
        QCOMPARE(f.logCount(kSaveFailed), 2);
        QCOMPARE(f.state.failedSaves, 2);
        QVERIFY(f.state.saveError);
        QVERIFY(f.logHas(u"] מוצגת רשימת הקטלוג; קובץ הרשימה נשאר כפי שהוא"_s));
        QCOMPARE(temporaryFiles(f.dir.path()), QStringList());
        // A copy that could not be made whole is not left looking like one.
        for (const QString &copy : filesIn(f.dir.path(), u"*.broken-*"_s))
            QCOMPARE(readFile(QDir(f.dir.path()).filePath(copy)), bytes);
#endif
    }

    // Start-up writes nothing when loading changed nothing.
    void unchangedListIsNotWritten()
    {
        Fixture f;
        {
            Fixture writer;
            awaitTask(writer.state.load());
            writeFile(f.state.listFile, readFile(writer.state.listFile));
        }
        const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
        {
            QFile file(f.state.listFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        awaitTask(f.state.load());
        QCOMPARE(QFileInfo(f.state.listFile).lastModified(), old);
        QCOMPARE(f.state.apps.size(), 160);
    }

    // Members a later version wrote survive our load and save; a file of a later version is
    // read but never saved over.
    void laterVersions()
    {
        Fixture f;
        writeFile(f.state.listFile, R"({"version":2,"catalogVersion":1,"theme":{"dark":[1,2.5]},
            "categories":[{"id":"general","name":"G","icon":"folder","color":"red"}],
            "apps":[{"id":"p","category":"general","pinned":true,"notes":null}]})");
        awaitTask(f.state.load());
        QVERIFY(!f.state.savesRefused);
        f.state.apps.first()->selected = true;
        QVERIFY(awaitTask(f.state.save()));
        const QJsonObject saved = QJsonDocument::fromJson(readFile(f.state.listFile)).object();
        QCOMPARE(saved.value(u"theme"_s).toObject().value(u"dark"_s).toArray(),
                 QJsonArray({1, 2.5}));
        const QJsonObject app = saved.value(u"apps"_s).toArray().at(0).toObject();
        QCOMPARE(app.value(u"pinned"_s), QJsonValue(true));
        QVERIFY(app.contains(u"notes"_s) && app.value(u"notes"_s).isNull());
        QCOMPARE(app.value(u"selected"_s), QJsonValue(true));
        QCOMPARE(saved.value(u"categories"_s).toArray().at(0).toObject().value(u"color"_s),
                 QJsonValue(u"red"_s));

        Fixture newer;
        const QByteArray bytes
            = R"({"version":3,"catalogVersion":1,"apps":[{"id":"p","category":"general"}]})";
        writeFile(newer.state.listFile, bytes);
        awaitTask(newer.state.load());
        QCOMPARE(newer.state.apps.size(), 1);
        QVERIFY(newer.state.savesRefused);
        QVERIFY(newer.state.startupError->contains(u"(3)"_s));
        QVERIFY(!awaitTask(newer.state.save()));
        QCOMPARE(readFile(newer.state.listFile), bytes);
    }

    void olderFile()
    {
        Fixture f;
        const QByteArray older = R"({"categories": [{"id":"mine","name":"Browsers"},
            {"id":"dev","name":"קוד","icon":"star"}],
          "apps": [{"id":"git.git","name":"my git"},
                   {"id":"9NKSQGP7F2NH","source":"winget","category":"mine"},
                   {"id":"Mozilla.Firefox","category":"mine","installOverride":"/S"},
                   {"id":"Own.Tool","category":"gone"}]})";
        writeFile(f.state.listFile, older);
        awaitTask(f.state.load());

        const QStringList backups = filesIn(f.dir.path(), u"apps.backup-*"_s);
        QCOMPARE(backups.size(), 1);
        QVERIFY(QRegularExpression(u"^apps\\.backup-\\d{8}-\\d{6}\\.json$"_s)
                    .match(backups[0])
                    .hasMatch());
        QCOMPARE(readFile(QDir(f.dir.path()).filePath(backups[0])), older);
        QVERIFY(f.logHas(u"] גיבוי הרשימה הקודמת: "_s
                         + QDir::toNativeSeparators(QDir(f.dir.path()).filePath(backups[0]))));

        // User categories first and unchanged; missing catalog categories after them.
        QCOMPARE(f.state.categories.size(), 20);
        QCOMPARE(f.state.categories[0]->name, u"Browsers"_s);
        QCOMPARE(f.state.categories[1]->name, u"קוד"_s);
        QCOMPARE(f.state.categories[1]->icon, u"star"_s);
        QCOMPARE(f.state.categories[2]->id, u"browsers"_s);
        QCOMPARE(f.state.categories.last()->id, u"general"_s);

        const auto &apps = f.state.apps;
        QCOMPARE(apps[0]->category, u"dev"_s); // moved out of "general", own name and case
        QCOMPARE(apps[0]->name, u"my git"_s);
        QCOMPARE(apps[2]->category, u"mine"_s);
        QCOMPARE(apps[3]->category, u"general"_s); // orphan
        // Catalog programs already present by id (any source, any case) are not added again.
        QCOMPARE(apps.size(), 4 + 160 - 3);
        QVERIFY(f.logHas(u"נוספו 157 תוכנות, 20 קטגוריות"_s));
        QCOMPARE(ids(apps).filter(u"git.git"_s, Qt::CaseInsensitive).size(), 1);

        const QJsonObject saved = QJsonDocument::fromJson(readFile(f.state.listFile)).object();
        QCOMPARE(saved.value(u"catalogVersion"_s).toInt(), 1);
        const QJsonObject firefox = saved.value(u"apps"_s).toArray().at(2).toObject();
        QCOMPARE(firefox.value(u"override"_s).toString(), u"/S"_s);
        QVERIFY(!firefox.contains(u"installOverride"_s));
    }

    void currentFileRepairs()
    {
        Fixture f;
        writeFile(f.state.listFile, R"({"version":2,"catalogVersion":1,
            "categories":[{"id":"a","name":"A","icon":"x"}],
            "apps":[{"id":"p","category":"a"},{"id":"q","category":"nowhere"}]})");
        awaitTask(f.state.load());
        QCOMPARE(categoryIds(f.state), QStringList({u"a"_s, u"general"_s}));
        QCOMPARE(f.state.apps.size(), 2);
        QCOMPARE(f.state.apps[1]->category, u"general"_s);
        QVERIFY(!f.state.listReadError);
        QVERIFY(filesIn(f.dir.path(), u"apps.backup-*"_s).isEmpty());
        QVERIFY(filesIn(f.dir.path(), u"*.broken-*"_s).isEmpty());
        QVERIFY(f.state.logLines.isEmpty());
    }

    // A file we wrote loads and saves back identical, byte for byte, including every escape.
    void roundTrip()
    {
        Fixture f;
        QByteArray text;
        {
            Fixture writer;
            awaitTask(writer.state.load());
            auto &first = *writer.state.apps.first();
            first.name = u"שם \"מוזר\"\t\\ "_s + QChar(0xD800) + QChar(0x01) + u"😀"_s;
            first.override = u""_s;
            first.installArgs = u"--a"_s;
            first.uninstallCommand = u"\"C:\\x\\u.exe\" /S"_s;
            first.selected = true;
            writer.state.categories.first()->name = QString(QChar(0xDC00));
            QVERIFY(awaitTask(writer.state.save()));
            text = readFile(writer.state.listFile);
        }
        writeFile(f.state.listFile, text);
        awaitTask(f.state.load());
        QVERIFY2(f.state.logLines.isEmpty(), qPrintable(f.state.logLines.join(u'\n')));
        QCOMPARE(readFile(f.state.listFile), text);
        QVERIFY(!text.endsWith('\n'));
    }

    void byteOrderMark()
    {
        Fixture f;
        writeFile(f.state.listFile, "\xEF\xBB\xBF{\"catalogVersion\":1,\"apps\":[{\"id\":\"p\"}]}");
        awaitTask(f.state.load());
        QCOMPARE(ids(f.state.apps), QStringList({u"p"_s}));
        QVERIFY(!readFile(f.state.listFile).startsWith("\xEF\xBB\xBF"));
    }

    // An ill-typed file keeps every good record, is copied aside, and logs one line per skip.
    void illTyped()
    {
        Fixture f;
        const QByteArray bytes = R"({"catalogVersion":1,
            "categories":[{"id":"a"},{"id":7}],
            "apps":[{"id":"p","category":"a"},{"id":"q","selected":"true"},{"name":"no id"},
                    {"id":"r","selected":true}]})";
        writeFile(f.state.listFile, bytes);
        awaitTask(f.state.load());
        QCOMPARE(ids(f.state.apps), QStringList({u"p"_s, u"r"_s}));
        QCOMPARE(categoryIds(f.state), QStringList({u"a"_s, u"general"_s}));
        QCOMPARE(f.logCount(kReadFailed), 3);
        const QStringList broken = filesIn(f.dir.path(), u"apps.json.broken-*"_s);
        QCOMPARE(broken.size(), 1);
        QCOMPARE(readFile(QDir(f.dir.path()).filePath(broken[0])), bytes);
        QVERIFY(filesIn(f.dir.path(), u"apps.backup-*"_s).isEmpty()); // catalogVersion was good
        QVERIFY(f.state.apps[1]->selected);
    }

    void illTypedCatalogVersion()
    {
        Fixture f;
        writeFile(f.state.listFile, R"({"catalogVersion":"1","apps":[{"id":"Own.Tool"}]})");
        awaitTask(f.state.load());
        QCOMPARE(f.logCount(kReadFailed), 1);
        QCOMPARE(filesIn(f.dir.path(), u"apps.backup-*"_s).size(), 1); // counts as missing
        QCOMPARE(f.state.apps.size(), 161);
        QCOMPARE(f.state.apps.first()->id, u"Own.Tool"_s);
    }

    // A failed save keeps the previous file, leaves no partial temporary file, is logged,
    // counted and shown, and the next save writes again.
    void failedSave()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a file-size limit (POSIX)");
#else
        Fixture f;
        awaitTask(f.state.load());
        const QByteArray before = readFile(f.state.listFile);
        f.state.apps.first()->selected = true;
        {
            test::FullDisk full(4096); // the list is some 30 kB
            QVERIFY(!awaitTask(f.state.save()));
        }
        QCOMPARE(readFile(f.state.listFile), before);
        QCOMPARE(f.logCount(kSaveFailed), 1);
        QCOMPARE(f.state.failedSaves, 1);
        QVERIFY(f.state.saveError);
        QCOMPARE(temporaryFiles(f.dir.path()), QStringList());
        QVERIFY(f.state.apps.first()->selected);

        QVERIFY(awaitTask(f.state.save()));
        QCOMPARE(readFile(f.state.listFile), listFileText(f.state.categories, f.state.apps));
        QVERIFY(!f.state.saveError);
#endif
    }

    // Two savers on one file (two processes did this) never share a temporary file: every
    // write lands whole and none is reported failed.
    void saversDoNotShareTemporaryFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        const QByteArray a(200000, 'a');
        const QByteArray b(300000, 'b');
        ListFileSaver first;
        ListFileSaver second;
        std::optional<QString> failure;
        for (ListFileSaver *saver : {&first, &second}) {
            connect(saver, &ListFileSaver::finished, this,
                    [&failure](quint64, const std::optional<QString> &error) {
                        if (error)
                            failure = error;
                    });
        }
        for (int round = 0; round < 20; ++round) {
            first.request(path, a);
            QTest::qWait(1);
            second.request(path, b);
        }
        QTRY_VERIFY(first.idle() && second.idle());
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        const QByteArray end = readFile(path);
        QVERIFY(end == a || end == b);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({u"apps.json"_s}));
    }

    // Windows refuses to replace a file that another process holds open (a reader of the list,
    // a virus scanner): a save made meanwhile waits for the brief hold to end instead of failing.
    void saveOutlastsABriefReader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        QVERIFY(!ListFileSaver::writeFile(path, "old"));
        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QTimer::singleShot(300, &reader, [&reader] { reader.close(); });
        ListFileSaver saver;
        std::optional<QString> failure = u"no save finished"_s;
        connect(&saver, &ListFileSaver::finished, this,
                [&failure](quint64, const std::optional<QString> &error) { failure = error; });
        saver.request(path, "new");
        QTRY_VERIFY(saver.idle());
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(readFile(path), QByteArray("new"));
    }

    // A saver that ends while a save waits for its turn writes it first.
    void pendingSaveIsWrittenAtTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"apps.json"_s);
        {
            ListFileSaver saver;
            saver.request(path, QByteArray(300000, 'a'));
            saver.request(path, "latest");
        }
        QCOMPARE(readFile(path), QByteArray("latest"));
    }

    // A path with a letter outside ASCII (a user's own name in APPDATA) saves as any other.
    void nonAsciiPath()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"משתמש"_s);
        QVERIFY(QDir().mkpath(folder));
        AppState state;
        state.setDataFolder(folder);
        awaitTask(state.load());
        QCOMPARE(state.failedSaves, 0);
        QCOMPARE(readFile(state.listFile), listFileText(state.categories, state.apps));
    }

    // A folder where the list file should be cannot be read: it is left alone, and the saves
    // say why.
    void folderInPlaceOfTheList()
    {
        Fixture f;
        QVERIFY(QDir().mkdir(f.state.listFile));
        awaitTask(f.state.load());
        QCOMPARE(f.logCount(kReadFailed), 1);
        QCOMPARE(f.state.apps.size(), 160); // the list in memory is intact
        QVERIFY(!awaitTask(f.state.save()));
        QCOMPARE(f.logCount(kSaveFailed), 1);
        QVERIFY(QFileInfo(f.state.listFile).isDir());
    }

    // Saves started back to back without waiting: the file ends as the latest one, and every
    // waiting caller completes.
    void overlappingSaves()
    {
        Fixture f;
        awaitTask(f.state.load());
        std::vector<QCoro::Task<bool>> waiting;
        for (int round = 0; round < 20; ++round) {
            f.state.apps.first()->name = u"round "_s + QString::number(round);
            if (round % 3 == 0)
                waiting.push_back(f.state.save());
            else
                f.state.startSave();
        }
        const QByteArray latest = listFileText(f.state.categories, f.state.apps);
        for (auto &task : waiting)
            QVERIFY(awaitTask(std::move(task)));
        QTRY_COMPARE(readFile(f.state.listFile), latest);
        QVERIFY(temporaryFiles(f.dir.path()).isEmpty());
    }

    // A save is the list at the moment of the call, not when the disk gets to it.
    void saveTakesASnapshot()
    {
        Fixture f;
        awaitTask(f.state.load());
        auto saving = f.state.save();
        const QByteArray atCall = listFileText(f.state.categories, f.state.apps);
        f.state.apps.clear();
        QVERIFY(awaitTask(std::move(saving)));
        QCOMPARE(readFile(f.state.listFile), atCall);
    }
};

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_list_file.moc"
