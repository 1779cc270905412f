/*
 * Checks how a program's launch target is chosen from a scanned inventory, through a table of
 * rows. Each row holds the inventory JSON, an installed name, an id, a list name and a source,
 * together with the expected target, location, folder flag and via text. The files the rows refer
 * to are created empty under a temporary folder at start-up, and "%R" in every row is replaced by
 * that folder before parsing, so the outcome depends on which paths exist. Each row is resolved
 * twice, once by resolveLaunch and once by a LaunchResolver given checkedFilesOf beforehand, and
 * the two must agree. Further tests count how often one resolver checks a path, classify network
 * paths, and confirm that SharedInventoryScan's file checks run off the event loop's thread.
 */
#include "await_task.h"

#include "launcher/inventory_loader.h"
#include "launcher/launch_resolver.h"
#include "launcher/shared_inventory_scan.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// QString columns cannot hold "no value", so this marker stands for it. Results are compared
// through value_or(kNone), and withRoot leaves the marker unchanged because it holds no "%R".
const QString kNone = u"<none>"_s;

// The machine's files; "%R" in the rows below stands for the folder that holds them.
const QStringList kFiles = {
    u"Apps/Foo/Foo.exe"_s,
    u"Apps/Foo/unins000.exe"_s,
    u"Apps/Foo/FooHelp.exe"_s,
    u"Apps/Foo/setup.exe"_s,
    u"Other/Foo.exe"_s,
    u"Apps/Squirrel/Update.exe"_s,
    u"Apps/Squirrel/app-1.0/Slack.exe"_s,
    u"Apps/Python311/python.exe"_s,
    u"Apps/Python312/python.exe"_s,
    u"Apps/Python/python.exe"_s,
    u"Apps/HelpDesk/hd.exe"_s,
    u"Apps/Edge/msedge.exe"_s,
    u"Apps/XY/xy.exe"_s,
    u"Apps/Icons/app.ico"_s,
    u"Apps/Lonely/tool.exe"_s,
    u"Apps/Lonely/readme.txt"_s,
    u"Apps/OnlyUninst/uninstall.exe"_s,
    u"Apps/Digits/other.exe"_s,
    u"Apps/Digits/123.exe"_s,
    u"Apps/Registered/bin/engine.exe"_s,
    u"Apps/Named/named.exe"_s,
    u"Apps/LINE/LINE.exe"_s,
    u"Apps/LINE/LineUnInst.exe"_s,
    u"Apps/IObit/IObitUninstaler.exe"_s,
    u"Apps/Acme/acmeview.exe"_s,
    u"Apps/Acme/docs.exe"_s,
    u"Windows/Installer/{A1B2}/ARPPRODUCTICON.exe"_s,
    u"ProgramData/Package Cache/{C3D4}/VC_redist.x64.exe"_s,
    // A file name with backslashes: the same cache folder written the Windows way.
    u"Windows\\Installer\\{A1B2}\\ARPPRODUCTICON.exe"_s,
};

} // namespace

class TestLaunchResolution : public QObject
{
    Q_OBJECT

private:
    // The folder holding kFiles. It is removed when the test object is destroyed, and its path
    // replaces "%R".
    QTemporaryDir m_root;

    // Replaces every "%R", both in the inventory JSON and in the expected target and location, so
    // the two sides name the same folder.
    QString withRoot(QString text) const { return text.replace(u"%R"_s, m_root.path()); }

private Q_SLOTS:
    void initTestCase();

    void resolves_data();
    void resolves();

    // Resolving many programs against one inventory asks about each path once, and a later
    // resolution gets the same answer as a fresh one.
    void oneResolverAsksEachPathOnce();

    void recognisesNetworkPaths_data();
    void recognisesNetworkPaths();

    // The shared scan's file checks run off the event loop's thread: a check that waits for
    // the event loop to turn ends.
    void slowFileChecksLeaveTheEventLoopRunning();
};

// Each file is created empty, with its parent folders. A failure here stops every test, because
// none of the rows can hold without these files.
void TestLaunchResolution::initTestCase()
{
    QVERIFY(m_root.isValid());
    for (const QString &file : kFiles) {
        const QString path = m_root.filePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
}

void TestLaunchResolution::resolves_data()
{
    QTest::addColumn<QString>("inventory");     // the script's JSON
    QTest::addColumn<QString>("installedName"); // kNone: none
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");   // kNone: none
    QTest::addColumn<QString>("location"); // kNone: none
    QTest::addColumn<bool>("locationIsFolder");
    QTest::addColumn<QString>("via");

    // The helper shortcut is listed before the main one, and the one uninstall record, named "Foo
    // 2.1", points its install folder at Apps/Foo.
    const QString fooShortcuts = uR"js({"lnk":[
        {"n":"Foo Help","p":"M\\Foo Help.lnk","t":"%R/Apps/Foo/FooHelp.exe"},
        {"n":"Foo","p":"M\\Foo.lnk","t":"%R/Apps/Foo/Foo.exe"}],
        "arp":[{"n":"Foo 2.1","i":"","l":"%R/Apps/Foo","u":""}]})js"_s;

    // With no installed name and an empty list name there is nothing to match the shortcuts
    // against, so nothing is found.
    QTest::newRow("no names at all")
        << fooShortcuts << kNone << u"Foo.Foo"_s << QString() << u"winget"_s << kNone << kNone
        << false << u"לא נמצא קובץ הפעלה"_s;
    // Both packages have the id as their name, ignoring case. The test expects the second one,
    // whose family Acme_2 has the Start app entry Acme_2!App and whose folder exists. Its folder
    // becomes the location.
    QTest::newRow("no names, appx package by id")
        << uR"js({"ax":[{"f":"Other_1","l":"","n":"Acme.Tool"},
                     {"f":"Acme_2","l":"%R/Apps/Acme","n":"acme.tool"}],
               "sa":[{"n":"Acme","id":"Acme_2!App"}]})js"_s
        << kNone << u"Acme.Tool"_s << QString() << u"winget"_s << u"shell:AppsFolder\\Acme_2!App"_s
        << u"%R/Apps/Acme"_s << true << u"MSIX: Acme_2!App"_s;
    // For a shortcut result, the target is the .lnk path and the location is the file the shortcut
    // points to.
    QTest::newRow("helper shortcut loses wherever it stands")
        << fooShortcuts << u"Foo 2.1"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s
        << u"M\\Foo.lnk"_s << u"%R/Apps/Foo/Foo.exe"_s << false << u"קיצור דרך: Foo"_s;
    // All five shortcuts are named "Foo". The expected result skips the uninstaller, the setup
    // program, the empty target and the missing gone.exe, and takes the last one.
    QTest::newRow("uninstaller and setup shortcuts are passed over")
        << uR"js({"lnk":[{"n":"Foo","p":"M\\Uninstall Foo.lnk","t":"%R/Apps/Foo/unins000.exe"},
                      {"n":"Foo","p":"M\\Setup.lnk","t":"%R/Apps/Foo/setup.exe"},
                      {"n":"Foo","p":"M\\Empty.lnk","t":""},
                      {"n":"Foo","p":"M\\Gone.lnk","t":"%R/Apps/Foo/gone.exe"},
                      {"n":"Foo","p":"M\\Foo.lnk","t":"%R/Apps/Foo/Foo.exe"}]})js"_s
        << kNone << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"M\\Foo.lnk"_s
        << u"%R/Apps/Foo/Foo.exe"_s << false << u"קיצור דרך: Foo"_s;
    // Common and User order mirrors the scan, which lists the all-users Start menu first, so on a
    // tie that menu's shortcut wins.
    QTest::newRow("equal scores: the first shortcut wins")
        << uR"js({"lnk":[{"n":"Foo","p":"Common\\Foo.lnk","t":"%R/Other/Foo.exe"},
                      {"n":"Foo","p":"User\\Foo.lnk","t":"%R/Apps/Foo/Foo.exe"}]})js"_s
        << kNone << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"Common\\Foo.lnk"_s
        << u"%R/Other/Foo.exe"_s << false << u"קיצור דרך: Foo"_s;
    // The name matches exactly, so this shortcut is chosen over the executables in the install
    // folder even though it lies outside it.
    QTest::newRow("shortcut outside the install folder scores 3")
        << uR"js({"lnk":[{"n":"Foo","p":"M\\Foo.lnk","t":"%R/Other/Foo.exe"}],
               "arp":[{"n":"Foo","i":"","l":"%R/Apps/Foo","u":""}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"M\\Foo.lnk"_s
        << u"%R/Other/Foo.exe"_s << false << u"קיצור דרך: Foo"_s;
    // "Foo Tools" only partly matches "Foo", so the lone executable in the install folder wins
    // instead, with the install-folder via text.
    QTest::newRow("a partial name outside the install folder never wins")
        << uR"js({"lnk":[{"n":"Foo Tools","p":"M\\Foo Tools.lnk","t":"%R/Other/Foo.exe"}],
               "arp":[{"n":"Foo","i":"","l":"%R/Apps/Lonely","u":""}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"%R/Apps/Lonely/tool.exe"_s
        << u"%R/Apps/Lonely/tool.exe"_s << false << u"תיקיית ההתקנה"_s;
    // The shortcut starts Update.exe, but the location comes from DisplayIcon, with ",0" removed,
    // because that points at the real program.
    QTest::newRow("update.exe shortcut, location is the icon executable")
        << uR"js({"lnk":[{"n":"Slack","p":"M\\Slack.lnk","t":"%R/Apps/Squirrel/Update.exe"}],
               "arp":[{"n":"Slack","i":"%R/Apps/Squirrel/app-1.0/Slack.exe,0",
                       "l":"%R/Apps/Squirrel","u":""}]})js"_s
        << u"Slack"_s << u"SlackTechnologies.Slack"_s << u"Slack"_s << u"winget"_s
        << u"M\\Slack.lnk"_s << u"%R/Apps/Squirrel/app-1.0/Slack.exe"_s << false
        << u"קיצור דרך: Slack"_s;
    // "Help" would mark a shortcut as a helper, but here the list name holds it too, so the
    // shortcut still matches.
    QTest::newRow("excluded word in the program's own name")
        << uR"js({"lnk":[{"n":"Help Desk","p":"M\\Help Desk.lnk","t":"%R/Apps/HelpDesk/hd.exe"}]})js"_s
        << kNone << u"Acme.HelpDesk"_s << u"Help Desk"_s << u"winget"_s << u"M\\Help Desk.lnk"_s
        << u"%R/Apps/HelpDesk/hd.exe"_s << false << u"קיצור דרך: Help Desk"_s;
    const QString pythonShortcuts = uR"js({"lnk":[
        {"n":"Python 3.11","p":"M\\Python 3.11.lnk","t":"%R/Apps/Python311/python.exe"},
        {"n":"Python 3.12 (64-bit)","p":"M\\Python 3.12.lnk","t":"%R/Apps/Python312/python.exe"}]})js"_s;
    // The installed name gives version 3.12. The 3.11 shortcut is listed first but skipped, and
    // "Python 3.12 (64-bit)" is taken even though the list name is only "Python 3".
    QTest::newRow("other minor version passed over")
        << pythonShortcuts << u"Python 3.12.4 (64-bit)"_s << u"Python.Python.3.12"_s
        << u"Python 3"_s << u"winget"_s << u"M\\Python 3.12.lnk"_s
        << u"%R/Apps/Python312/python.exe"_s << false << u"קיצור דרך: Python 3.12 (64-bit)"_s;
    QTest::newRow("a shortcut without a version never conflicts")
        << uR"js({"lnk":[{"n":"Python","p":"M\\Python.lnk","t":"%R/Apps/Python/python.exe"}]})js"_s
        << u"Python 3.12.4"_s << u"Python.Python.3.12"_s << u"Python"_s << u"winget"_s
        << u"M\\Python.lnk"_s << u"%R/Apps/Python/python.exe"_s << false << u"קיצור דרך: Python"_s;
    // Without "Microsoft", the list name becomes "Edge" and matches the shortcut.
    QTest::newRow("microsoft prefix dropped")
        << uR"js({"lnk":[{"n":"Edge","p":"M\\Edge.lnk","t":"%R/Apps/Edge/msedge.exe"}]})js"_s
        << kNone << u"Microsoft.Edge"_s << u"Microsoft Edge"_s << u"winget"_s << u"M\\Edge.lnk"_s
        << u"%R/Apps/Edge/msedge.exe"_s << false << u"קיצור דרך: Edge"_s;
    // Here the prefix stays, so "Microsoft XY" does not match the shortcut "XY" and nothing is
    // found.
    QTest::newRow("microsoft prefix kept on a short name")
        << uR"js({"lnk":[{"n":"XY","p":"M\\XY.lnk","t":"%R/Apps/XY/xy.exe"}]})js"_s << kNone
        << u"Microsoft.XY"_s << u"Microsoft XY"_s << u"winget"_s << kNone << kNone << false
        << u"לא נמצא קובץ הפעלה"_s;
    // The quotes and the ",0" index are removed from DisplayIcon, and the file that remains is
    // both target and location.
    QTest::newRow("display icon quoted with index")
        << uR"js({"arp":[{"n":"Foo 2.1","i":"\"%R/Apps/Foo/Foo.exe\",0","l":"","u":""}]})js"_s
        << u"Foo 2.1"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"%R/Apps/Foo/Foo.exe"_s
        << u"%R/Apps/Foo/Foo.exe"_s << false << u"רישום (DisplayIcon)"_s;
    // An .ico file is not something to start, and Apps/OnlyUninst holds only an uninstaller, so
    // the folder is the location and there is no target.
    QTest::newRow("display icon that is an .ico")
        << uR"js({"arp":[{"n":"Foo","i":"%R/Apps/Icons/app.ico","l":"%R/Apps/OnlyUninst","u":""}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << kNone << u"%R/Apps/OnlyUninst"_s
        << true << u"רק תיקיית ההתקנה ידועה"_s;
    // The icon names an uninstaller and is skipped. "Foo Suite" is the only record whose name
    // contains "Foo", so its install folder is used, and the lone tool.exe there is chosen.
    QTest::newRow("display icon that is an uninstaller, one matching record by name")
        << uR"js({"arp":[{"n":"Foo Suite","i":"%R/Apps/Foo/unins000.exe","l":"%R/Apps/Lonely","u":""},
                      {"n":"Bar","i":"","l":"","u":""}]})js"_s
        << kNone << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"%R/Apps/Lonely/tool.exe"_s
        << u"%R/Apps/Lonely/tool.exe"_s << false << u"תיקיית ההתקנה"_s;
    // Both icons exist, but two records match the name, so neither is used.
    QTest::newRow("two records match by name: none is the program's")
        << uR"js({"arp":[{"n":"Foo Suite","i":"%R/Apps/Foo/Foo.exe","l":"","u":""},
                      {"n":"Foo Lite","i":"%R/Apps/Foo/Foo.exe","l":"","u":""}]})js"_s
        << kNone << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << kNone << kNone << false
        << u"לא נמצא קובץ הפעלה"_s;
    // The install location is quoted, and it is used once the quotes are removed.
    QTest::newRow("install folder: a lone executable that matches nothing")
        << uR"js({"arp":[{"n":"Zed","i":"","l":"\"%R/Apps/Lonely\"","u":""}]})js"_s << u"Zed"_s
        << u"Zed.Zed"_s << u"Zed"_s << u"winget"_s << u"%R/Apps/Lonely/tool.exe"_s
        << u"%R/Apps/Lonely/tool.exe"_s << false << u"תיקיית ההתקנה"_s;
    // Apps/Digits holds other.exe and 123.exe, and the test expects 123.exe. The trailing slash of
    // the install location does not double in the result.
    QTest::newRow("install folder: a name that normalises to nothing")
        << uR"js({"arp":[{"n":"Zed","i":"","l":"%R/Apps/Digits/","u":""}]})js"_s << u"Zed"_s
        << u"Zed.Zed"_s << u"Zed"_s << u"winget"_s << u"%R/Apps/Digits/123.exe"_s
        << u"%R/Apps/Digits/123.exe"_s << false << u"תיקיית ההתקנה"_s;
    // Of acmeview.exe and docs.exe, the file whose name matches "Acme View" with the space removed
    // is chosen.
    QTest::newRow("install folder with a matching name among several")
        << uR"js({"arp":[{"n":"Acme View","i":"","l":"%R/Apps/Acme","u":""}]})js"_s
        << u"Acme View"_s << u"Acme.View"_s << u"Acme View"_s << u"winget"_s
        << u"%R/Apps/Acme/acmeview.exe"_s << u"%R/Apps/Acme/acmeview.exe"_s << false
        << u"תיקיית ההתקנה"_s;
    // The App Paths file lies in a subfolder of the install folder, which is enough even though
    // "engine" matches no name.
    QTest::newRow("app paths inside the install folder, any name")
        << uR"js({"ap":[{"n":"engine.exe","p":"%R/Apps/Registered/bin/engine.exe"}],
               "arp":[{"n":"Reg Tool","i":"","l":"%R/Apps/Registered","u":""}]})js"_s
        << u"Reg Tool"_s << u"Acme.RegTool"_s << u"Reg Tool"_s << u"winget"_s
        << u"%R/Apps/Registered/bin/engine.exe"_s << u"%R/Apps/Registered/bin/engine.exe"_s << false
        << u"App Paths"_s;
    // File names are compared ignoring case. The first entry's file is missing, so the second is
    // used.
    QTest::newRow("app paths by name, missing file passed over")
        << uR"js({"ap":[{"n":"named.EXE","p":"%R/Apps/Named/gone.exe"},
                      {"n":"Named.exe","p":"%R/Apps/Named/named.exe"}]})js"_s
        << kNone << u"Acme.Named"_s << u"Named"_s << u"winget"_s << u"%R/Apps/Named/named.exe"_s
        << u"%R/Apps/Named/named.exe"_s << false << u"App Paths"_s;
    // The first Start app's id has no "!", and the two packages share one family, but only the
    // first of them has a folder.
    const QString storeApps = uR"js({"sa":[{"n":"Acme","id":"Acme.Contoso"},
                                        {"n":"Acme Notes","id":"AcmeNotes_8w!App"}],
        "ax":[{"f":"AcmeNotes_8w","l":"%R/Apps/Acme","n":"AcmeNotes"},
              {"f":"AcmeNotes_8w","l":"","n":"AcmeNotes"}]})js"_s;
    // A twelve-character upper-case id is taken as a Store product even with the source "winget".
    // The location comes from the package that has a folder, and the via text is "Store: "
    // followed by the app id.
    QTest::newRow("store product id") << storeApps << kNone << u"9NBLGGH4NNS1"_s << u"Acme Notes"_s
                                      << u"winget"_s << u"shell:AppsFolder\\AcmeNotes_8w!App"_s
                                      << u"%R/Apps/Acme"_s << true << u"Store: AcmeNotes_8w!App"_s;
    // The same id in lower case is not taken as a Store product. The Start app still matches by
    // name, but no location is found.
    QTest::newRow("lower-case store id is not the store")
        << storeApps << kNone << u"9nblggh4nns1"_s << u"Acme Notes"_s << u"winget"_s
        << u"shell:AppsFolder\\AcmeNotes_8w!App"_s << kNone << false << u"תפריט התחל"_s;

    // What real Start menus and uninstall entries hold.
    QTest::newRow("shortcut to a folder, and one to an unexpanded variable, passed over")
        << uR"js({"lnk":[{"n":"Foo","p":"M\\Foo folder.lnk","t":"%R/Apps/Foo"},
                      {"n":"Foo","p":"M\\Foo env.lnk","t":"%ProgramFiles%/Foo/Foo.exe"},
                      {"n":"Foo","p":"M\\Foo.lnk","t":"%R/Other/Foo.exe"}]})js"_s
        << kNone << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"M\\Foo.lnk"_s
        << u"%R/Other/Foo.exe"_s << false << u"קיצור דרך: Foo"_s;
    // A .dll is not a program, and the negative resource index does not change that, so resolution
    // falls back to the install folder.
    QTest::newRow("display icon in a .dll with a negative index")
        << uR"js({"arp":[{"n":"Zed","i":"%R/Apps/Lonely/res.dll,-101","l":"%R/Apps/Lonely/","u":""}]})js"_s
        << u"Zed"_s << u"Zed.Zed"_s << u"Zed"_s << u"winget"_s << u"%R/Apps/Lonely/tool.exe"_s
        << u"%R/Apps/Lonely/tool.exe"_s << false << u"תיקיית ההתקנה"_s;
    // Once the ® and ™ signs and the version are ignored, "Acme View" matches both the record and
    // the shortcut.
    QTest::newRow("trademark signs and a version in the installed name")
        << uR"js({"lnk":[{"n":"Acme View","p":"M\\Acme View.lnk","t":"%R/Apps/Acme/acmeview.exe"}],
               "arp":[{"n":"Acme® View™ 2.1","i":"","l":"%R/Apps/Acme","u":""}]})js"_s
        << u"Acme® View™ 2.1"_s << u"Acme.View"_s << u"Acme View"_s << u"winget"_s
        << u"M\\Acme View.lnk"_s << u"%R/Apps/Acme/acmeview.exe"_s << false
        << u"קיצור דרך: Acme View"_s;
    QTest::newRow("64- and 32-bit entries of one name: the first is the program's")
        << uR"js({"arp":[{"n":"Foo","i":"\u0022%R/Apps/Foo/Foo.exe\u0022,0","l":"","u":"MsiExec.exe /X{A}"},
                      {"n":"Foo","i":"%R/Other/Foo.exe","l":"","u":"MsiExec.exe /X{B}"}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"%R/Apps/Foo/Foo.exe"_s
        << u"%R/Apps/Foo/Foo.exe"_s << false << u"רישום (DisplayIcon)"_s;

    // An uninstaller whose name holds "uninst" elsewhere is not the program, and neither
    // is a shortcut named for the removal in another language.
    QTest::newRow("mend: removal shortcut in another language")
        << uR"js({"lnk":[{"n":"移除LINE","p":"M\\移除LINE.lnk","t":"%R/Apps/LINE/LineUnInst.exe"},
                      {"n":"LINE","p":"M\\LINE.lnk","t":"%R/Apps/LINE/LINE.exe"}],
               "arp":[{"n":"LINE","i":"%R/Apps/LINE/LINE.exe","l":"%R/Apps/LINE","u":""}]})js"_s
        << u"LINE"_s << u"LINE.LINE"_s << u"LINE"_s << u"winget"_s << u"M\\LINE.lnk"_s
        << u"%R/Apps/LINE/LINE.exe"_s << false << u"קיצור דרך: LINE"_s;
    // The shortcut, the App Paths entry and the icon all name LineUnInst.exe. Each is skipped, and
    // LINE.exe in the install folder is chosen.
    QTest::newRow("mend: only the removal shortcut, icon is the uninstaller")
        << uR"js({"lnk":[{"n":"移除LINE","p":"M\\移除LINE.lnk","t":"%R/Apps/LINE/LineUnInst.exe"}],
               "ap":[{"n":"LINE.exe","p":"%R/Apps/LINE/LineUnInst.exe"}],
               "arp":[{"n":"LINE","i":"%R/Apps/LINE/LineUnInst.exe","l":"%R/Apps/LINE","u":""}]})js"_s
        << u"LINE"_s << u"LINE.LINE"_s << u"LINE"_s << u"winget"_s << u"%R/Apps/LINE/LINE.exe"_s
        << u"%R/Apps/LINE/LINE.exe"_s << false << u"תיקיית ההתקנה"_s;
    // The program is itself an uninstaller, so its executable is not skipped for the word in its
    // name.
    QTest::newRow("mend: an uninstaller utility keeps its executable")
        << uR"js({"lnk":[{"n":"IObit Uninstaller","p":"M\\IObit Uninstaller.lnk",
                       "t":"%R/Apps/IObit/IObitUninstaler.exe"}]})js"_s
        << u"IObit Uninstaller 13"_s << u"IObit.Uninstaller"_s << u"IObit Uninstaller"_s
        << u"winget"_s << u"M\\IObit Uninstaller.lnk"_s << u"%R/Apps/IObit/IObitUninstaler.exe"_s
        << false << u"קיצור דרך: IObit Uninstaller"_s;
    // Windows Installer's icon cache names executables that are not programs.
    QTest::newRow("mend: display icon in the installer cache")
        << uR"js({"arp":[{"n":"Acme Viewer","i":"%R/Windows/Installer/{A1B2}/ARPPRODUCTICON.exe,0","l":"","u":""}]})js"_s
        << u"Acme Viewer"_s << u"Acme.Viewer"_s << u"Acme Viewer"_s << u"winget"_s << kNone << kNone
        << false << u"לא נמצא קובץ הפעלה"_s;
    // The replacement puts the folder names back into the case used in kFiles. On a POSIX system
    // the backslashed path then names a file that exists, so the row is rejected for naming the
    // installer cache and not for a missing file.
    QTest::newRow("mend: installer cache written with backslashes, any case")
        << uR"js({"arp":[{"n":"Acme Viewer","i":"%R/WINDOWS\\installer\\{A1B2}\\ARPPRODUCTICON.exe","l":"","u":""}]})js"_s
               .replace(u"WINDOWS\\\\installer"_s, u"Windows\\\\Installer"_s)
        << u"Acme Viewer"_s << u"Acme.Viewer"_s << u"Acme Viewer"_s << u"winget"_s << kNone << kNone
        << false << u"לא נמצא קובץ הפעלה"_s;
    // Paths on another computer are never asked about ("//" + %R names the test's own files
    // here, which a POSIX system reads as "/"): what they name counts as missing.
    QTest::newRow("everything on a share")
        << uR"js({"lnk":[{"n":"Foo","p":"M\\Foo.lnk","t":"/%R/Apps/Foo/Foo.exe"}],
               "arp":[{"n":"Foo","i":"/%R/Apps/Foo/Foo.exe,0","l":"/%R/Apps/Foo","u":""}],
               "ap":[{"n":"Foo.exe","p":"/%R/Apps/Foo/Foo.exe"}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << kNone << kNone << false
        << u"לא נמצא קובץ הפעלה"_s;
    // The shortcut's target is on a share and counts as missing, so the executable in the local
    // install folder is used.
    QTest::newRow("a shortcut to a share, the install folder here")
        << uR"js({"lnk":[{"n":"Foo","p":"M\\Foo.lnk","t":"/%R/Apps/Lonely/tool.exe"}],
               "arp":[{"n":"Foo","i":"","l":"%R/Apps/Lonely","u":""}]})js"_s
        << u"Foo"_s << u"Foo.Foo"_s << u"Foo"_s << u"winget"_s << u"%R/Apps/Lonely/tool.exe"_s
        << u"%R/Apps/Lonely/tool.exe"_s << false << u"תיקיית ההתקנה"_s;
    // A bootstrapper bundle's cached setup opens its repair and removal dialog.
    QTest::newRow("display icon in a bundle's package cache")
        << uR"js({"arp":[{"n":"Microsoft Visual C++ 2015-2022 Redistributable (x64)","i":"%R/ProgramData/Package Cache/{C3D4}/VC_redist.x64.exe,0","l":"","u":""}]})js"_s
        << u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s
        << u"Microsoft.VCRedist.2015+.x64"_s
        << u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s << u"winget"_s << kNone
        << kNone << false << u"לא נמצא קובץ הפעלה"_s;
}

void TestLaunchResolution::resolves()
{
    QFETCH(QString, inventory);
    QFETCH(QString, installedName);
    QFETCH(QString, id);
    QFETCH(QString, listName);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, location);
    QFETCH(bool, locationIsFolder);
    QFETCH(QString, via);
    const Inventory scanned = readInventory(withRoot(inventory));
    // The table's marker for "no installed name" becomes nullopt.
    const std::optional<QString> installed
        = installedName == kNone ? std::nullopt : std::optional(installedName);
    // Asking the file system as it goes, and from the answers gathered for the whole inventory
    // beforehand (as the application does, off its UI thread): the same answer.
    LaunchResolver gathered(scanned, checkedFilesOf(scanned));
    // Both results must match the row's expectations exactly.
    for (const LaunchInfo &info : {resolveLaunch(scanned, installed, id, listName, source),
                                   gathered.resolve(installed, id, listName, source)}) {
        // A missing target or location becomes kNone, which withRoot leaves unchanged, so both
        // sides compare equal.
        QCOMPARE(info.target.value_or(kNone), withRoot(target));
        QCOMPARE(info.location.value_or(kNone), withRoot(location));
        QCOMPARE(info.locationIsFolder, locationIsFolder);
        QCOMPARE(info.via, via);
    }
}

void TestLaunchResolution::oneResolverAsksEachPathOnce()
{
    // Three shortcuts with three different targets. The one pointing at FooHelp.exe is never the
    // answer, but it is still checked.
    const Inventory scanned = readInventory(withRoot(uR"js({"lnk":[
        {"n":"Foo","p":"M\\Foo.lnk","t":"%R/Apps/Foo/Foo.exe"},
        {"n":"Foo Help","p":"M\\Foo Help.lnk","t":"%R/Apps/Foo/FooHelp.exe"},
        {"n":"Edge","p":"M\\Edge.lnk","t":"%R/Apps/Edge/msedge.exe"}]})js"_s));
    // With no checked files given, the resolver asks the file system itself and remembers what it
    // was told.
    LaunchResolver resolver(scanned);
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(resolver.resolve(std::nullopt, u"Foo.Foo"_s, u"Foo"_s, u"winget"_s).target,
                 u"M\\Foo.lnk"_s);
        QCOMPARE(resolver.resolve(std::nullopt, u"E"_s, u"Microsoft Edge"_s, u"winget"_s).target,
                 u"M\\Edge.lnk"_s);
    }
    // Six resolutions in three rounds must have checked only the three distinct targets, each
    // once.
    QCOMPARE(resolver.fileFacts().pathsAsked(), 3);
}

void TestLaunchResolution::recognisesNetworkPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("network");
    QTest::newRow("share") << uR"(\\server\share\app.exe)"_s << true;
    QTest::newRow("share, forward slashes") << u"//server/share/app.exe"_s << true;
    // A backslash and a forward slash together also begin a share.
    QTest::newRow("share, mixed separators") << uR"(\/server\share)"_s << true;
    QTest::newRow("server alone") << uR"(\\server)"_s << true;
    QTest::newRow("long form of a share") << uR"(\\?\UNC\server\share\app.exe)"_s << true;
    QTest::newRow("long form, lower case") << uR"(\\?\unc\server\share)"_s << true;
    QTest::newRow("device form of a share") << uR"(\\.\UNC\server\share)"_s << true;
    // The long form and the device form of a drive path are local. So is a folder whose name only
    // starts with "UNC".
    QTest::newRow("long form of a drive") << uR"(\\?\C:\Program Files\app.exe)"_s << false;
    QTest::newRow("device form of a drive") << uR"(\\.\C:\app.exe)"_s << false;
    QTest::newRow("long form, a folder named UNCx") << uR"(\\?\UNCx\app.exe)"_s << false;
    QTest::newRow("drive") << uR"(C:\Program Files\app.exe)"_s << false;
    QTest::newRow("drive, forward slashes") << u"C:/Program Files/app.exe"_s << false;
    // A single leading separator is the root of the current drive, and a POSIX path begins the
    // same way, so neither is a network path.
    QTest::newRow("root of the drive") << uR"(\Program Files\app.exe)"_s << false;
    QTest::newRow("relative") << u"app.exe"_s << false;
    QTest::newRow("POSIX") << u"/usr/bin/app"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestLaunchResolution::recognisesNetworkPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, network);
    QCOMPARE(isNetworkPath(path), network);
}

namespace {

// Wraps readInventory in a coroutine so it can serve as the scanner SharedInventoryScan::start
// expects. The text is taken by value, so it lives in the coroutine's frame.
QCoro::Task<Inventory> inventoryOf(QString json)
{
    co_return readInventory(json);
}

} // namespace

void TestLaunchResolution::slowFileChecksLeaveTheEventLoopRunning()
{
    const QString json = withRoot(uR"js({"lnk":[
        {"n":"Foo","p":"M\\Foo.lnk","t":"%R/Apps/Foo/Foo.exe"}]})js"_s);
    // The check waits until a timer of this thread has fired three times. The wait's own limit
    // only keeps a check on this thread from hanging the test.
    QSemaphore turned;
    // Written by the check on another thread and read here after the scan, so it is atomic.
    std::atomic<bool> waitEnded = false;
    int ticks = 0;
    QTimer ticker;
    // The timer fires every millisecond on the test thread, and on the third tick it releases the
    // semaphore. If the file check ran on this thread, the timer could not fire, the wait would
    // end by its 60 s limit, and waitEnded would be false.
    connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 3)
            turned.release();
    });
    ticker.start(1);
    // The second function runs the file checks for the scanned inventory. Its result is built into
    // the resolver of the ScannedInventory that result() returns.
    const auto scan = SharedInventoryScan::start([json] { return inventoryOf(json); },
                                                 [&](const Inventory &inventory) {
                                                     waitEnded = turned.tryAcquire(1, 60'000);
                                                     return checkedFilesOf(inventory);
                                                 });
    const std::shared_ptr<ScannedInventory> scanned
        = test::awaitTask(SharedInventoryScan::result(scan));
    QVERIFY(waitEnded);
    // The shared scan's resolver answers from the files checked off the thread, giving the
    // shortcut.
    QCOMPARE(scanned->resolver.resolve(std::nullopt, u"Foo.Foo"_s, u"Foo"_s, u"winget"_s).target,
             u"M\\Foo.lnk"_s);
}

QTEST_GUILESS_MAIN(TestLaunchResolution)
#include "tst_launch_resolution.moc"
