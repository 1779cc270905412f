// Reading the inventory script's output, and the scan itself against the simulated machine.
#include "await_task.h"
#include "child_processes.h"
#include "launcher_machine.h"
#include "sim_machine.h"

#include "launcher/inventory_loader.h"
#include "platform/powershell.h"
#include "platform/process_runner.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

// Tests the inventory at two levels: readInventory on raw script text with no process involved,
// and the real scan run by loadInventory or runEncodedPowerShell against a SimMachine, which
// records every tool it is asked to start.
class TestInventoryLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void unreadableOutputGivesEmptyLists_data();
    void unreadableOutputGivesEmptyLists();
    void keepsOnlyObjectElements();
    void readsShortcutFieldsAsText();

    void scansTheMachine();
    void emptyMachineStillPrintsArrays();
    void failsWhenPowerShellCannotStart();
};

// Watching starts before any test runs, so cleanupTestCase can check that no scan left a child
// process running.
void TestInventoryLoader::initTestCase()
{
    test::watchForAbandonedProcesses();
}

void TestInventoryLoader::cleanupTestCase()
{
    QVERIFY(test::noChildProcessesLeft());
}

// Each row is text that readInventory cannot take as a JSON object: nothing at all, plain
// PowerShell error text, an array or a string at the top level, and an object cut off mid-way.
void TestInventoryLoader::unreadableOutputGivesEmptyLists_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("empty") << QString();
    QTest::newRow("powershell error")
        << u"Get-StartApps : The term 'Get-StartApps' is not recognized\r\n"_s;
    QTest::newRow("array at the top") << u"[{\"n\":\"x\"}]"_s;
    QTest::newRow("text at the top") << u"\"lnk\""_s;
    QTest::newRow("cut off") << u"{\"arp\":[{\"n\":\"7-Zip\""_s;
}

void TestInventoryLoader::unreadableOutputGivesEmptyLists()
{
    QFETCH(QString, output);
    // Unreadable output must not throw: every one of the five lists comes back empty instead.
    const Inventory inventory = readInventory(output);
    QVERIFY(inventory.uninstallEntries.isEmpty());
    QVERIFY(inventory.appPaths.isEmpty());
    QVERIFY(inventory.shortcuts.isEmpty());
    QVERIFY(inventory.startApps.isEmpty());
    QVERIFY(inventory.appxPackages.isEmpty());
}

void TestInventoryLoader::keepsOnlyObjectElements()
{
    // The byte-order mark, space and CRLF before the object must be skipped. Inside "arp" only the
    // two objects survive, and 3, null and [1] are dropped. "ap" holds an object rather than an
    // array, "ax" is null and "lnk" is absent, so all three come back as empty lists.
    const Inventory inventory = readInventory(
        u"\uFEFF "
        u"\r\n{\"arp\":[{\"n\":\"A\"},3,null,[1],{\"n\":\"B\",\"i\":7}],\"ap\":{\"n\":\"x\"},"
        "\"sa\":[\"text\",{\"n\":\"S\",\"id\":\"S!App\"}],\"ax\":null}\r\n"_s);
    QCOMPARE(inventory.uninstallEntries.size(), 2);
    QCOMPARE(inventory.uninstallEntries.at(0).value(u"n"_s).toString(), u"A"_s);
    // The number 7 is stored in the map and read back as the text "7".
    QCOMPARE(inventory.uninstallEntries.at(1).value(u"i"_s).toString(), u"7"_s);
    QVERIFY(inventory.appPaths.isEmpty()); // not an array
    QCOMPARE(inventory.startApps.size(), 1);
    QCOMPARE(inventory.startApps.at(0).value(u"id"_s).toString(), u"S!App"_s);
    QVERIFY(inventory.appxPackages.isEmpty());
    QVERIFY(inventory.shortcuts.isEmpty()); // missing
}

void TestInventoryLoader::readsShortcutFieldsAsText()
{
    // The "lnk" elements become LnkEntry values, with n, p and t as linkName, linkPath and
    // linkTarget. The stray string "Stray" is dropped, leaving three of four. A null target reads
    // as an empty string, and the number 12 reads as the name "12".
    const Inventory inventory = readInventory(
        u"{\"lnk\":[{\"n\":\"Web\",\"p\":\"C:\\\\M\\\\Web.lnk\",\"t\":null},{\"n\":12},"
        "\"Stray\",{\"n\":\"One\",\"p\":\"P\",\"t\":\"C:\\\\one.exe\"}]}"_s);
    QCOMPARE(inventory.shortcuts.size(), 3);
    QCOMPARE(inventory.shortcuts.at(0).linkName, u"Web"_s);
    QCOMPARE(inventory.shortcuts.at(0).linkPath, u"C:\\M\\Web.lnk"_s);
    QCOMPARE(inventory.shortcuts.at(0).linkTarget, QString());
    QCOMPARE(inventory.shortcuts.at(1).linkName, u"12"_s);
    QCOMPARE(inventory.shortcuts.at(1).linkPath, QString());
    QCOMPARE(inventory.shortcuts.at(2).linkTarget, u"C:\\one.exe"_s);
}

// The simulator keeps the machine's C: drive under driveRoot(), so every path the scan reports is
// that root plus "/C/" plus the Windows path with forward slashes.
void TestInventoryLoader::scansTheMachine()
{
    test::SimMachine machine(test::launcherMachine());
    const QString drive = machine.driveRoot();
    const QString menu = drive + u"/C/ProgramData/Microsoft/Windows/Start Menu/Programs/"_s;
    const Inventory inventory = awaitTask(loadInventory(30s));

    // One run of powershell, with the script encoded.
    const QJsonArray calls = machine.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0)[u"tool"].toString(), u"powershell"_s);
    QCOMPARE(calls.at(0)[u"args"].toArray().size(), 4);

    // The "7-Zip-Hidden" key, whose display name is empty, is left out, and so is the record of
    // "Gone", which is not installed.
    QCOMPARE(inventory.uninstallEntries.size(), 2); // 7-Zip (HKLM), Acme Tools (HKCU)
    const QVariantMap &sevenZip = inventory.uninstallEntries.at(0);
    QCOMPARE(sevenZip.value(u"n"_s).toString(), u"7-Zip 24.08 (x64)"_s);
    // The icon index ",0" stays on the DisplayIcon path; only the drive part is mapped.
    QCOMPARE(sevenZip.value(u"i"_s).toString(), drive + u"/C/Program Files/7-Zip/7zFM.exe,0"_s);
    QCOMPARE(sevenZip.value(u"l"_s).toString(), drive + u"/C/Program Files/7-Zip/"_s);
    // Unlike the App Paths value, the uninstall string keeps its surrounding quotes.
    QCOMPARE(sevenZip.value(u"u"_s).toString(),
             u"\""_s + drive + u"/C/Program Files/7-Zip/Uninstall.exe\""_s);
    // Acme Tools has no DisplayIcon, so "i" is present but empty.
    QCOMPARE(inventory.uninstallEntries.at(1).value(u"i"_s).toString(), QString());

    // The quoted default value comes without quotes; the key without one is not listed.
    QCOMPARE(inventory.appPaths.size(), 1);
    QCOMPARE(inventory.appPaths.at(0).value(u"n"_s).toString(), u"7zFM.exe"_s);
    QCOMPARE(inventory.appPaths.at(0).value(u"p"_s).toString(),
             drive + u"/C/Program Files/7-Zip/7zFM.exe"_s);

    // All users' Start menu first (its own shortcuts before its folders'), then the user's;
    // a shortcut whose file is missing is not found.
    QStringList names, paths, targets;
    for (const LnkEntry &lnk : inventory.shortcuts) {
        names << lnk.linkName;
        paths << lnk.linkPath;
        targets << lnk.linkTarget;
    }
    // Expected order: "Top.lnk" at the root of the all-users menu, then the two shortcuts in its
    // 7-Zip folder, then the user's shortcut. "Not On Disk.lnk" has no file on the machine, and
    // Gone's shortcut belongs to a package that is not installed, so neither is listed.
    QCOMPARE(names, (QStringList{u"Top"_s, u"7-Zip File Manager"_s, u"7-Zip Help"_s,
                                 u"7-Zip Portable"_s}));
    QCOMPARE(paths.at(1), menu + u"7-Zip/7-Zip File Manager.lnk"_s);
    QCOMPARE(targets.at(1), drive + u"/C/Program Files/7-Zip/7zFM.exe"_s);
    // The machine data gives "7-Zip Help.lnk" no target, so linkTarget is empty.
    QCOMPARE(targets.at(2), QString()); // no file target
    QVERIFY(paths.at(3).contains(u"/C/Users/User/AppData/Roaming/"_s));

    // Gone's Start app entry is also left out, so OneNote's is the only one.
    QCOMPARE(inventory.startApps.size(), 1);
    QCOMPARE(inventory.startApps.at(0).value(u"id"_s).toString(),
             u"Microsoft.Office.OneNote_8wekyb3d8bbwe!microsoft.onenoteim"_s);
    QCOMPARE(inventory.appxPackages.size(), 1);
    QCOMPARE(inventory.appxPackages.at(0).value(u"l"_s).toString(),
             drive + u"/C/Program Files/WindowsApps/Microsoft.Office.OneNote_16001"_s);
    QCOMPARE(inventory.appxPackages.at(0).value(u"n"_s).toString(), u"Microsoft.Office.OneNote"_s);
}

// With no packages at all, the script must still print all five keys, each as an empty array.
void TestInventoryLoader::emptyMachineStillPrintsArrays()
{
    test::SimMachine machine(QJsonObject{{u"powershell"_s, QJsonObject{{u"bom"_s, true}}}});
    const QString output = awaitTask(runEncodedPowerShell(inventoryScript(), 30s)).stdOut;
    // The simulated powershell writes a byte-order mark before its output, so the text is trimmed
    // before this exact comparison.
    QCOMPARE(trimScriptOutput(output), u"{\"arp\":[],\"ap\":[],\"lnk\":[],\"sa\":[],\"ax\":[]}"_s);
    // readInventory copes with the untrimmed output, mark included.
    QVERIFY(readInventory(output).shortcuts.isEmpty());
}

void TestInventoryLoader::failsWhenPowerShellCannotStart()
{
    test::SimMachine machine;
    machine.findProgramsOnlyIn(machine.folder()); // nothing called powershell there
    // When powershell cannot be started, the scan must fail with ProcessStartError rather than
    // return an empty inventory.
    QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(loadInventory(30s)));
}

QTEST_GUILESS_MAIN(TestInventoryLoader)
#include "tst_inventory_loader.moc"
