// tolvanectl resolve, the real executable, in a folder holding a small tree of program files
// and an inventory as the scan prints it with the machine's paths made relative: the answer
// line, the exact JSON, and the usage and input errors.
#include "await_task.h"
#include "captured_run.h"
#include "child_processes.h"

#include "platform/process_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

namespace {

// A Windows console program ends its lines with CR LF.
#ifdef Q_OS_WIN
const QString kLineEnd = u"\r\n"_s;
#else
// Expected output lines end with this, so the same comparisons hold on every platform.
const QString kLineEnd = u"\n"_s;
#endif

// Each path becomes an empty file under the test's root folder. The uninstallers sit beside their
// programs so the resolver is seen passing over them. The icon file under Windows/Installer really
// exists, so it is refused for what it is rather than for being missing.
const QStringList kFiles = {
    u"Programs/Foo/Foo.exe"_s,       u"Programs/Foo/unins000.exe"_s,
    u"Programs/Bar/bin/bar.exe"_s,   u"Programs/Baz/baz.exe"_s,
    u"Programs/LINE/LINE.exe"_s,     u"Programs/LINE/LineUnInst.exe"_s,
    u"Programs/Viewer/viewer.exe"_s, u"Windows/Installer/{A1B2}/ARPPRODUCTICON.exe"_s,
};

// The inventory script's output (\u0022: a double quote inside a value).
const QString kInventory = uR"js({"arp":[
  {"n":"Foo 1.2","i":"","l":"Programs/Foo","u":"Programs/Foo/unins000.exe"},
  {"n":"Baz","i":"\u0022Programs/Baz/baz.exe\u0022,0","l":"","u":"MsiExec.exe /X{B1}"},
  {"n":"LINE","i":"Programs/LINE/LineUnInst.exe","l":"Programs/LINE","u":""},
  {"n":"Acme Viewer","i":"Windows/Installer/{A1B2}/ARPPRODUCTICON.exe,0",
   "l":"\u0022Programs/Viewer/\u0022","u":"MsiExec.exe /X{C1}"}],
 "ap":[{"n":"bar.exe","p":"Programs/Bar/bin/bar.exe"}],
 "lnk":[
  {"n":"Foo Uninstall","p":"Start Menu\\Programs\\Foo\\Foo Uninstall.lnk","t":"Programs/Foo/unins000.exe"},
  {"n":"Foo","p":"Start Menu\\Programs\\Foo\\Foo.lnk","t":"Programs/Foo/Foo.exe"},
  {"n":"移除LINE","p":"Start Menu\\Programs\\LINE\\移除LINE.lnk","t":"Programs/LINE/LineUnInst.exe"}],
 "sa":[{"n":"Acme Notes","id":"AcmeNotes_8w!App"}],
 "ax":[{"f":"AcmeNotes_8w","l":"Programs/Notes","n":"Acme.Notes"}]})js"_s;

} // namespace

class TestResolveCommand : public QObject
{
    Q_OBJECT

private:
    // Holds the file tree and inventory.json for the whole test case, and serves as the current
    // folder while the rows run.
    QTemporaryDir m_root;
    // Restored in `cleanupTestCase`, so the process leaves the temporary folder before it is
    // removed.
    QString m_previousFolder;
    // Made absolute before the test moves to its folder: the build names it without a drive
    // when it cross-builds for Windows, and the folder may lie on another drive.
    const QString m_tolvanectl = QFileInfo(QStringLiteral(TOLVANECTL)).absoluteFilePath();

    // Prepends the subcommand. The run's exit code, standard output and standard error come back
    // in a RunResult for the rows to compare.
    RunResult resolve(const QStringList &arguments)
    {
        return test::capturedRun(m_tolvanectl, QStringList{u"resolve"_s} + arguments);
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void printsTheAnswer_data();
    void printsTheAnswer();

    void refusesBadUsage_data();
    void refusesBadUsage();

    void refusesWhatIsNotAnInventory_data();
    void refusesWhatIsNotAnInventory();
};

void TestResolveCommand::initTestCase()
{
    // Paired with the `noChildProcessesLeft` check in `cleanupTestCase`.
    test::watchForAbandonedProcesses();
    QVERIFY(m_root.isValid());
    for (const QString &file : kFiles) {
        // Creates the file's folder with any missing parents, for example "Programs/Bar/bin" for
        // bar.exe.
        QVERIFY(QDir(m_root.path()).mkpath(QFileInfo(file).path()));
        QFile out(m_root.filePath(file));
        // Opening for writing creates the file empty; the QFile closes it at the end of each
        // iteration.
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    QFile inventory(m_root.filePath(u"inventory.json"_s));
    QVERIFY(inventory.open(QIODevice::WriteOnly));
    // A byte-order mark first, as PowerShell writes it.
    inventory.write("\xEF\xBB\xBF" + kInventory.toUtf8());
    inventory.close();
    // tolvanectl takes the paths relative to the folder it runs in, which it inherits.
    m_previousFolder = QDir::currentPath();
    // From here on every relative path in the inventory and in the arguments resolves inside the
    // root folder.
    QVERIFY(QDir::setCurrent(m_root.path()));
}

void TestResolveCommand::cleanupTestCase()
{
    QDir::setCurrent(m_previousFolder);
    QVERIFY(test::noChildProcessesLeft());
}

void TestResolveCommand::printsTheAnswer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    // Each expected answer is one JSON line compared exactly, key order included. Here Foo's
    // uninstaller shortcut is listed first but skipped. The target is the program's shortcut, and
    // the location is the file it points to.
    QTest::newRow("shortcut, its uninstaller passed over")
        << QStringList{u"--id"_s, u"Foo.Foo"_s,          u"--name"_s,
                       u"Foo"_s,  u"--installed-name"_s, u"Foo 1.2"_s}
        << uR"js({"target":"Start Menu\\Programs\\Foo\\Foo.lnk","location":"Programs/Foo/Foo.exe","locationIsFolder":false,"via":"קיצור דרך: Foo"})js"_s;
    // No installed name is given. The program is still found through the App Paths record for
    // bar.exe, which is both target and location.
    QTest::newRow("App Paths")
        << QStringList{u"--id"_s, u"Acme.Bar"_s, u"--name"_s, u"Bar"_s}
        << uR"js({"target":"Programs/Bar/bin/bar.exe","location":"Programs/Bar/bin/bar.exe","locationIsFolder":false,"via":"App Paths"})js"_s;
    // The icon value in the inventory is quoted and carries ",0". Both are stripped as `cleanPath`
    // does, leaving baz.exe.
    QTest::newRow("uninstall entry's icon")
        << QStringList{u"--id"_s, u"Acme.Baz"_s,         u"--name"_s,
                       u"Baz"_s,  u"--installed-name"_s, u"Baz"_s}
        << uR"js({"target":"Programs/Baz/baz.exe","location":"Programs/Baz/baz.exe","locationIsFolder":false,"via":"רישום (DisplayIcon)"})js"_s;
    // Its removal shortcut and its registry icon are the uninstaller: the install folder's
    // program is found instead.
    QTest::newRow("uninstaller not opened as the program")
        << QStringList{u"--id"_s, u"LINE.LINE"_s,        u"--name"_s,
                       u"LINE"_s, u"--installed-name"_s, u"LINE"_s}
        << uR"js({"target":"Programs/LINE/LINE.exe","location":"Programs/LINE/LINE.exe","locationIsFolder":false,"via":"תיקיית ההתקנה"})js"_s;
    // The Windows/Installer icon is refused. The quoted folder value, trailing slash included, is
    // cleaned, and viewer.exe is found in it.
    QTest::newRow("Windows Installer's icon is not the program")
        << QStringList{u"--id"_s,        u"Acme.Viewer"_s,      u"--name"_s,
                       u"Acme Viewer"_s, u"--installed-name"_s, u"Acme Viewer"_s}
        << uR"js({"target":"Programs/Viewer/viewer.exe","location":"Programs/Viewer/viewer.exe","locationIsFolder":false,"via":"תיקיית ההתקנה"})js"_s;
    // The id is given in lowercase yet matches the package's mixed-case name. The answer is a
    // shell:AppsFolder target with a folder as its location, so locationIsFolder is true.
    QTest::newRow("Appx package by id")
        << QStringList{u"--id"_s,  u"acme.notes"_s, u"--name"_s,
                       u"Notes"_s, u"--source"_s,   u"msstore"_s}
        << uR"js({"target":"shell:AppsFolder\\AcmeNotes_8w!App","location":"Programs/Notes","locationIsFolder":true,"via":"MSIX: AcmeNotes_8w!App"})js"_s;
    // Finding nothing is still a success: the exit code is 0, and target and location are JSON
    // nulls.
    QTest::newRow("nothing")
        << QStringList{u"--id"_s, u"Acme.Gone"_s, u"--name"_s, u"Gone"_s}
        << uR"js({"target":null,"location":null,"locationIsFolder":false,"via":"לא נמצא קובץ הפעלה"})js"_s;
}

void TestResolveCommand::printsTheAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    // The inventory file must come first, named relative to the root folder.
    const RunResult run = resolve(QStringList{u"inventory.json"_s} + arguments);
    QCOMPARE(run.stdErr, QString());
    QCOMPARE(run.exitCode, 0);
    // Standard output must hold exactly this one line and nothing more.
    QCOMPARE(run.stdOut, line + kLineEnd);
}

void TestResolveCommand::refusesBadUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << QStringList() << u"no inventory file"_s;
    QTest::newRow("no name") << QStringList{u"inventory.json"_s, u"--id"_s, u"A.B"_s}
                             << u"--name is missing"_s;
    QTest::newRow("no id") << QStringList{u"inventory.json"_s, u"--name"_s, u"B"_s}
                           << u"--id is missing"_s;
    QTest::newRow("unknown option") << QStringList{u"inventory.json"_s, u"--id"_s, u"A.B"_s,
                                                   u"--name"_s,         u"B"_s,    u"--verbose"_s}
                                    << u"unknown argument --verbose"_s;
    QTest::newRow("option without value")
        << QStringList{u"inventory.json"_s, u"--id"_s, u"A.B"_s, u"--name"_s}
        << u"--name needs a value"_s;
    QTest::newRow("option twice") << QStringList{u"inventory.json"_s, u"--id"_s, u"A.B"_s,
                                                 u"--id"_s, u"C.D"_s}
                                  << u"--id given twice"_s;
    QTest::newRow("the file forgotten") << QStringList{u"--id"_s, u"A.B"_s, u"--name"_s, u"B"_s}
                                        << u"the first argument must be the inventory file"_s;
}

void TestResolveCommand::refusesBadUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const RunResult run = resolve(arguments);
    // Usage mistakes exit with 2, while unreadable or invalid inventories exit with 1, and neither
    // prints anything on standard output.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.stdOut, QString());
    // The message line comes first and ends its own line. The usage text follows somewhere after
    // it.
    QVERIFY2(run.stdErr.startsWith(u"tolvanectl resolve: "_s + reason + kLineEnd),
             qPrintable(run.stdErr));
    QVERIFY2(run.stdErr.contains(u"usage: tolvanectl resolve INVENTORY.json"_s),
             qPrintable(run.stdErr));
}

void TestResolveCommand::refusesWhatIsNotAnInventory_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // none: the file is not there
    QTest::addColumn<QString>("error");
    QTest::newRow("missing file") << u"missing.json"_s << QByteArray()
                                  << u"tolvanectl: cannot read missing.json: "_s;
    QTest::newRow("PowerShell's error text")
        << u"errors.json"_s
        << QByteArray("Get-StartApps : The term 'Get-StartApps' is not recognized\r\n")
        << u"tolvanectl: errors.json is not an inventory: "_s;
    QTest::newRow("cut short") << u"cut.json"_s << QByteArray(R"({"arp":[{"n":"Foo")")
                               << u"tolvanectl: cut.json is not an inventory: "_s;
    QTest::newRow("an array") << u"array.json"_s << QByteArray("[]")
                              << u"tolvanectl: array.json is not an inventory: the top level"_s;
    // A byte-order mark followed only by whitespace counts as empty rather than as broken JSON.
    QTest::newRow("empty") << u"empty.json"_s << QByteArray("\xEF\xBB\xBF \r\n")
                           << u"tolvanectl: empty.json is not an inventory: it is empty"_s;
}

void TestResolveCommand::refusesWhatIsNotAnInventory()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    // A null QByteArray in the row means the file is not created at all. The files that are
    // written land in the current folder and go away with it.
    if (!content.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const RunResult run
        = resolve(QStringList{file, u"--id"_s, u"Foo.Foo"_s, u"--name"_s, u"Foo"_s});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.stdOut, QString());
    QVERIFY2(run.stdErr.startsWith(error), qPrintable(run.stdErr));
    // The error must not stop at the colon: a reason has to follow the prefix.
    QVERIFY2(!run.stdErr.endsWith(u": "_s + kLineEnd), qPrintable(run.stdErr)); // says why
}

QTEST_GUILESS_MAIN(TestResolveCommand)
#include "tst_resolve_command.moc"
