/*
 * Tests the reading of the registry's uninstall entries in two layers: parseArpOutput on
 * hand-written PowerShell output, and readArp running arpScript against a SimMachine whose
 * packages carry "arp" members. The parsing tests pin down the compact JSON keys, the hive rule
 * and the rejection of any output that is not a single array of objects. The reading tests check
 * the entries' order, the mapping of Windows paths into the simulator's drive root, the hive of
 * user-scope packages, and that exactly one PowerShell call with an encoded command is made.
 * awaitTask blocks until a task ends and rethrows its exception. Every test runs between the
 * child-process watch set up in initTestCase and the check in cleanupTestCase.
 */
#include "await_task.h"
#include "child_processes.h"
#include "sim_machine.h"

#include "platform/powershell.h"
#include "platform/process_runner.h"
#include "uninstaller/arp_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;
using tolvane::test::awaitTask;

// Registers RegistryHive as a metatype so it can be a QTest data column in hiveIsRead_data.
Q_DECLARE_METATYPE(tolvane::RegistryHive)

namespace {

// A simulated winget package whose "arp" member lists its registry entries; with `installed` false
// the "installed" member is left out, and the reading test expects such a package's entries not to
// be returned.
QJsonObject package(const QString &id, const QJsonArray &arp, bool installed = true)
{
    QJsonObject p{{u"id"_s, id}, {u"name"_s, id}, {u"source"_s, u"winget"_s}, {u"arp"_s, arp}};
    if (installed)
        p.insert(u"installed"_s, QJsonObject{{u"version"_s, u"1.0"_s}});
    return p;
}

// The members of `extra` are copied first and "packages" is then set, so a "packages" member in
// `extra` is replaced.
QJsonObject machineWith(const QJsonArray &packages, const QJsonObject &extra = {})
{
    QJsonObject machine = extra;
    machine.insert(u"packages"_s, packages);
    return machine;
}

// Keeps the entries' order, so a comparison of key lists also checks the order.
QStringList keysOf(const QList<ArpEntry> &entries)
{
    QStringList keys;
    for (const ArpEntry &e : entries)
        keys << e.keyName;
    return keys;
}

} // namespace

class TestArpReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(test::noChildProcessesLeft()); }

    // None of these texts is a JSON array made up only of objects. The row "an element that is no
    // object" starts with a valid object, so one bad element is expected to discard the whole
    // output rather than only itself; "two arrays" expects trailing data to be rejected.
    void unreadableOutputGivesNoEntries_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u" \r\n"_s;
        QTest::newRow("a PowerShell error")
            << u"Get-ChildItem : Cannot find path 'HKCU:\\x' because it does not exist."_s;
        QTest::newRow("one object, not an array") << u"{\"k\":\"a\",\"n\":\"A\"}"_s;
        QTest::newRow("a text") << u"\"x\""_s;
        QTest::newRow("an element that is no object") << u"[{\"k\":\"a\",\"n\":\"A\"},\"b\"]"_s;
        QTest::newRow("null element") << u"[null]"_s;
        QTest::newRow("cut off") << u"[{\"k\":\"a\",\"n\":\"A\"}"_s;
        QTest::newRow("two arrays") << u"[] []"_s;
    }
    void unreadableOutputGivesNoEntries()
    {
        QFETCH(QString, output);
        QVERIFY(parseArpOutput(output).isEmpty());
    }

    // The assertions give the key mapping: k key name, n display name, u uninstall string, q quiet
    // uninstall string, l install location, m Windows Installer flag, i Inno flag. Text fields
    // take a number or a boolean as its text (12 becomes "12", true becomes "true") and null as
    // empty; the flags are set only by the JSON boolean true. An empty object still yields an
    // entry, with empty fields.
    void valuesBecomeFields()
    {
        // A byte-order mark and CRLF around the JSON; values of every kind.
        const QString output = u"\uFEFF[{\"k\":\"{A}\",\"n\":\"Foo \\u0026 Bar\",\"u\":null,"
                               u"\"q\":12,\"l\":true,\"m\":true,\"i\":1},"
                               u"{\"n\":\"רק שם\",\"m\":\"true\",\"i\":true},{}]\r\n"_s;
        const QList<ArpEntry> entries = parseArpOutput(output);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].keyName, u"{A}"_s);
        QCOMPARE(entries[0].displayName, u"Foo & Bar"_s);
        QCOMPARE(entries[0].uninstallString, QString()); // null
        QCOMPARE(entries[0].quietUninstallString, u"12"_s);
        QCOMPARE(entries[0].installLocation, u"true"_s);
        QVERIFY(entries[0].windowsInstaller);
        QVERIFY(!entries[0].innoSetup);          // 1 is not the boolean true
        QCOMPARE(entries[1].keyName, QString()); // missing
        QCOMPARE(entries[1].displayName, u"רק שם"_s);
        QVERIFY(!entries[1].windowsInstaller); // a text "true" is not true
        QVERIFY(entries[1].innoSetup);
        QCOMPARE(entries[2].displayName, QString());
    }

    // Only "HKCU" yields the user's hive; "HKLM", a missing or null "h", another hive's name and a
    // non-text value all yield the machine's.
    void hiveIsRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<RegistryHive>("hive");
        QTest::newRow("the user's")
            << u"{\"k\":\"a\",\"n\":\"A\",\"h\":\"HKCU\"}"_s << RegistryHive::User;
        QTest::newRow("the machine's")
            << u"{\"k\":\"a\",\"n\":\"A\",\"h\":\"HKLM\"}"_s << RegistryHive::Machine;
        // A script of before printed no hive: its entries read as the machine's.
        QTest::newRow("output without the hive")
            << u"{\"k\":\"a\",\"n\":\"A\",\"m\":false,\"i\":false}"_s << RegistryHive::Machine;
        QTest::newRow("null") << u"{\"n\":\"A\",\"h\":null}"_s << RegistryHive::Machine;
        QTest::newRow("another hive's name")
            << u"{\"n\":\"A\",\"h\":\"HKU\\\\S-1-5\"}"_s << RegistryHive::Machine;
        QTest::newRow("not a text") << u"{\"n\":\"A\",\"h\":true}"_s << RegistryHive::Machine;
    }
    void hiveIsRead()
    {
        QFETCH(QString, element);
        QFETCH(RegistryHive, hive);
        // The parser accepts only an array, so each single element is wrapped in brackets.
        const QList<ArpEntry> entries = parseArpOutput(u'[' + element + u']');
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].hive, hive);
    }

    void scriptStartsWithThePreamble()
    {
        // The script must start with this preamble, which silences errors and sets UTF-8 output,
        // and every character must be below 0x80.
        QVERIFY(arpScript().startsWith(u"$ErrorActionPreference='SilentlyContinue';"
                                       u"[Console]::OutputEncoding=[Text.Encoding]::UTF8;"_s));
        for (QChar c : arpScript())
            QVERIFY2(c.unicode() < 0x80, "the script is ASCII");
    }

    void readsTheMachinesEntriesInRegistryOrder()
    {
        // The first package holds a user-hive entry and a Windows Installer entry whose flag is
        // the number 1; the second holds a WOW6432Node entry, one with only a quiet uninstall
        // string, and two without a usable name. The expected keys below leave out "NoName",
        // "EmptyName" and the not-installed package's "Gone".
        const QJsonArray firstArp{
            QJsonObject{{u"hive"_s, u"HKCU"_s},
                        {u"key"_s, u"Zed"_s},
                        {u"displayName"_s, u"Zed (user)"_s},
                        {u"uninstallString"_s, u"\"C:\\Users\\u\\Zed\\unins000.exe\""_s},
                        {u"innoAppPath"_s, u"C:\\Users\\u\\Zed"_s}},
            QJsonObject{
                {u"key"_s, u"{23170F69-40C1-2702-2408-000001000000}"_s},
                {u"displayName"_s, u"7-Zip <x64> & 'more'"_s},
                {u"uninstallString"_s, u"MsiExec.exe /X{23170F69-40C1-2702-2408-000001000000}"_s},
                {u"windowsInstaller"_s, 1}}};
        const QJsonArray secondArp{
            QJsonObject{{u"hive"_s, u"WOW6432Node"_s},
                        {u"key"_s, u"Old"_s},
                        {u"displayName"_s, u"עברית"_s},
                        {u"installLocation"_s, u"C:\\Program Files (x86)\\Old\\"_s},
                        {u"windowsInstaller"_s, 0}},
            QJsonObject{{u"key"_s, u"apple"_s},
                        {u"displayName"_s, u"Apple"_s},
                        {u"quietUninstallString"_s, u"\"C:\\Apple\\un.exe\" /quiet"_s}},
            QJsonObject{{u"key"_s, u"NoName"_s}, {u"uninstallString"_s, u"x.exe"_s}},
            QJsonObject{{u"key"_s, u"EmptyName"_s}, {u"displayName"_s, QString()}}};
        const QJsonArray notInstalledArp{
            QJsonObject{{u"key"_s, u"Gone"_s}, {u"displayName"_s, u"Gone"_s}}};
        test::SimMachine machine(machineWith({package(u"A"_s, firstArp), package(u"B"_s, secondArp),
                                              package(u"C"_s, notInstalledArp, false)}));

        const QList<ArpEntry> entries = awaitTask(readArp(30s));
        // 64-bit machine key sorted by name (any case), then WOW6432Node, then the user's.
        // (The registry orders subkeys by their upper-case names: "{" after the letters.)
        QCOMPARE(keysOf(entries),
                 (QStringList{u"apple"_s, u"{23170F69-40C1-2702-2408-000001000000}"_s, u"Old"_s,
                              u"Zed"_s}));
        // After sorting, index 1 is the Windows Installer key, and its flag reads as true here.
        const ArpEntry &msi = entries[1];
        QCOMPARE(msi.displayName, u"7-Zip <x64> & 'more'"_s);
        QCOMPARE(msi.uninstallString, u"MsiExec.exe /X{23170F69-40C1-2702-2408-000001000000}"_s);
        QVERIFY(msi.windowsInstaller);
        QVERIFY(!msi.innoSetup);
        QCOMPARE(entries[0].quietUninstallString,
                 u"\""_s + machine.driveRoot() + u"/C/Apple/un.exe\" /quiet"_s);
        QCOMPARE(entries[0].installLocation, QString());
        QCOMPARE(entries[2].displayName, u"עברית"_s);
        QCOMPARE(entries[2].installLocation,
                 machine.driveRoot() + u"/C/Program Files (x86)/Old/"_s);
        QVERIFY(!entries[2].windowsInstaller);
        // Index 3 is "Zed", whose registry entry has an Inno app path, so it is flagged as Inno.
        QVERIFY(entries[3].innoSetup);
        // Both machine keys are the machine's hive.
        QCOMPARE(entries[0].hive, RegistryHive::Machine);
        QCOMPARE(entries[1].hive, RegistryHive::Machine);
        QCOMPARE(entries[2].hive, RegistryHive::Machine);
        QCOMPARE(entries[3].hive, RegistryHive::User);

        // PowerShell got the script the one way scripts are run.
        const QJsonArray calls = machine.calls();
        // All the keys are read by a single PowerShell run.
        QCOMPARE(calls.size(), 1);
        const QJsonObject call = calls[0].toObject();
        QCOMPARE(call[u"tool"].toString(), u"powershell"_s);
        // Both sides are turned into QVariantList, because one is a QJsonArray and the other a
        // QStringList; the script is passed only encoded, after -NoProfile and -NonInteractive.
        QCOMPARE(call[u"args"].toArray().toVariantList(),
                 QVariant(QStringList{u"-NoProfile"_s, u"-NonInteractive"_s, u"-EncodedCommand"_s,
                                      encodePowerShellCommand(arpScript())})
                     .toList());
    }

    void userScopePackagesAreTheUsersHive()
    {
        // A package installed for the user has its entries in HKCU unless an entry names its
        // hive; the user's key is listed last.
        QJsonObject user = package(
            u"U"_s, {QJsonObject{{u"key"_s, u"AUser"_s}, {u"displayName"_s, u"A user's"_s}},
                     QJsonObject{{u"hive"_s, u"HKLM"_s},
                                 {u"key"_s, u"BMachine"_s},
                                 {u"displayName"_s, u"Its machine part"_s}}});
        // "AUser" names no hive, so the user scope puts it in HKCU and it sorts after both machine
        // keys; "BMachine" names HKLM and stays the machine's.
        user.insert(u"scope"_s, u"user"_s);
        QJsonObject machineWide = package(
            u"M"_s, {QJsonObject{{u"key"_s, u"CMachine"_s}, {u"displayName"_s, u"Machine's"_s}}});
        machineWide.insert(u"scope"_s, u"machine"_s);
        test::SimMachine machine(machineWith({user, machineWide}));

        const QList<ArpEntry> entries = awaitTask(readArp(30s));
        QCOMPARE(keysOf(entries), (QStringList{u"BMachine"_s, u"CMachine"_s, u"AUser"_s}));
        QCOMPARE(entries[0].hive, RegistryHive::Machine);
        QCOMPARE(entries[1].hive, RegistryHive::Machine);
        QCOMPARE(entries[2].hive, RegistryHive::User);
    }

    // `bom` makes the simulated PowerShell print a byte-order mark before its output; the rows
    // cover zero named entries and exactly one.
    void printsAnArrayForOneEntryOrNone_data()
    {
        QTest::addColumn<QJsonArray>("arp");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QStringList>("keys");
        const QJsonObject one{{u"key"_s, u"One"_s}, {u"displayName"_s, u"One"_s}};
        QTest::newRow("none") << QJsonArray{} << false << QStringList{};
        QTest::newRow("only entries without a name")
            << QJsonArray{QJsonObject{{u"key"_s, u"K"_s}}} << false << QStringList{};
        QTest::newRow("one") << QJsonArray{one} << false << QStringList{u"One"_s};
        QTest::newRow("one after a byte-order mark")
            << QJsonArray{one} << true << QStringList{u"One"_s};
    }
    void printsAnArrayForOneEntryOrNone()
    {
        QFETCH(QJsonArray, arp);
        QFETCH(bool, bom);
        QFETCH(QStringList, keys);
        test::SimMachine machine(machineWith(
            {package(u"P"_s, arp)}, QJsonObject{{u"powershell"_s, QJsonObject{{u"bom"_s, bom}}}}));
        // The raw output, once trimmed, must start with '[' even for zero or one entry and after a
        // byte-order mark; a bare object or empty output is what the parser rejects.
        QVERIFY(trimScriptOutput(awaitTask(runEncodedPowerShell(arpScript(), 30s)).stdOut)
                    .startsWith(u'['));
        // An entry without a display name yields no key, so the row "only entries without a name"
        // expects an empty list.
        QCOMPARE(keysOf(awaitTask(readArp(30s))), keys);
    }

    void otherScriptsGiveNoEntries()
    {
        test::SimMachine machine(machineWith(
            {package(u"P"_s, {QJsonObject{{u"key"_s, u"K"_s}, {u"displayName"_s, u"K"_s}}})}));
        // The error text printed for an unknown command parses to no entries.
        const QString error = awaitTask(runEncodedPowerShell(u"Get-Nothing -At all"_s, 30s)).stdOut;
        QVERIFY(parseArpOutput(error).isEmpty());
    }

    void missingPowerShellIsAnError()
    {
        test::SimMachine machine;
        // With PowerShell not found, readArp is expected to throw ProcessStartError, which
        // awaitTask rethrows, rather than to return an empty list.
        machine.findProgramsOnlyIn(machine.folder()); // nothing named powershell there
        QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(readArp(30s)));
    }
};

QTEST_GUILESS_MAIN(TestArpReader)
#include "tst_arp_reader.moc"
