/*
 * Tests the pure functions that turn a registry uninstall entry (ArpEntry) into a command to run.
 * registryCommand picks the quiet string first, then a Windows Installer product code, then Inno
 * switches. nsisCommand is the fallback that appends /S, and the start form of a command differs
 * between Windows and other systems. The token a command runs with follows the entry's hive.
 * anyDeskCandidates, matchArpEntry and displayCommand are checked on their own. Each case is a
 * QTest data table plus a slot that fetches its row, and the helpers entry and named build the
 * entries.
 */
#include "uninstaller/uninstall_strategies.h"

#include "platform/paths.h"
#include "platform/system_tools.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;

// Lets QTest::addColumn and QFETCH carry these types through the data tables; addColumn<ArpEntry>
// and the QList<ArpEntry> column need the registration.
Q_DECLARE_METATYPE(ArpEntry)
Q_DECLARE_METATYPE(tolvane::RegistryHive)

namespace {

// Sets keyName and displayName both to key. Fields not named, the hive among them, keep their
// default values, so every row starts from the same hive.
ArpEntry entry(const QString &key, const QString &uninstall, const QString &quiet = {},
               bool msi = false, bool inno = false)
{
    return {.keyName = key,
            .displayName = key,
            .uninstallString = uninstall,
            .quietUninstallString = quiet,
            .windowsInstaller = msi,
            .innoSetup = inno};
}

// Only the names are filled, which is all matchArpEntry reads in these rows; keyName mirrors
// displayName so entries stay distinguishable.
ArpEntry named(const QString &displayName)
{
    return {.keyName = displayName, .displayName = displayName};
}

// A braced code with 36 characters between the braces, the length the "not 36 long" row shows is
// required.
const QString kCode = u"{23170F69-40C1-2702-2408-000001000000}"_s;

} // namespace

class TestUninstallStrategies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty label means registryCommand must return nothing at all, and then the command column
    // is not compared.
    void registryCommandIsChosen_data()
    {
        QTest::addColumn<ArpEntry>("arp");
        QTest::addColumn<QString>("label"); // empty: no registry strategy
        QTest::addColumn<QStringList>("command");

        QTest::newRow("quiet command as registered")
            << entry(u"Foo"_s, u"\"C:\\Foo\\un.exe\""_s, u"\"C:\\Foo\\un.exe\" /quiet /norestart"_s)
            << u"QuietUninstallString"_s
            << QStringList{u"C:\\Foo\\un.exe"_s, u"/quiet"_s, u"/norestart"_s};
        // The quiet command keeps its own /SILENT and gets the three Inno switches appended after
        // it, because the key ends in _is1 and the entry is flagged as Inno.
        QTest::newRow("Inno quiet command with one switch of its own")
            << entry(u"Git_is1"_s, u"\"C:\\Program Files\\Git\\unins000.exe\""_s,
                     u"\"C:\\Program Files\\Git\\unins000.exe\" /SILENT"_s, false, true)
            << u"QuietUninstallString"_s
            << QStringList{u"C:\\Program Files\\Git\\unins000.exe"_s, u"/SILENT"_s,
                           u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s};
        // Inno is recognised here by the UNINS001.EXE name alone, the flag being false.
        // /VERYSILENT is skipped because the command already holds it in lower case, so the check
        // ignores case on this path.
        QTest::newRow("Inno quiet command that already holds /verysilent")
            << entry(u"X_is1"_s, QString(), u"C:\\X\\UNINS001.EXE /verysilent"_s)
            << u"QuietUninstallString"_s
            << QStringList{u"C:\\X\\UNINS001.EXE"_s, u"/verysilent"_s, u"/SUPPRESSMSGBOXES"_s,
                           u"/NORESTART"_s};
        // Even with the Windows Installer flag and a valid code, a non-blank quiet command is
        // taken first.
        QTest::newRow("a quiet command wins over the Windows Installer code")
            << entry(kCode, u"MsiExec.exe /X"_s + kCode, u"C:\\q.exe -s"_s, true)
            << u"QuietUninstallString"_s << QStringList{u"C:\\q.exe"_s, u"-s"_s};
        // The registered string would install (/I), so the command is rebuilt as msiexec.exe /x
        // with the key's code and /qn /norestart instead of using the string.
        QTest::newRow("MSI: key is the code, uninstall string installs")
            << entry(kCode, u"MsiExec.exe /I"_s + kCode, QString(), true) << u"MSI"_s
            << QStringList{u"msiexec.exe"_s, u"/x"_s, kCode, u"/qn"_s, u"/norestart"_s};
        // Without the flag, an msiexec in the uninstall string is enough, and the code is passed
        // in the case it was written.
        QTest::newRow("MSI: code only in the uninstall string, lower case")
            << entry(u"SomeProduct"_s, u"msiexec /x{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"_s)
            << u"MSI"_s
            << QStringList{u"msiexec.exe"_s, u"/x"_s, u"{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"_s,
                           u"/qn"_s, u"/norestart"_s};
        // When the key and the string hold different codes, the key's code is used.
        QTest::newRow("MSI: the key's code comes before the string's")
            << entry(kCode, u"MsiExec.exe /X{11111111-2222-3333-4444-555555555555}"_s, QString(),
                     true)
            << u"MSI"_s << QStringList{u"msiexec.exe"_s, u"/x"_s, kCode, u"/qn"_s, u"/norestart"_s};
        // The flag alone gives nothing when neither the key nor the string holds a code, and
        // setup.exe is not run either.
        QTest::newRow("Windows Installer without any code: nothing")
            << entry(u"Product"_s, u"C:\\Setup\\setup.exe /remove"_s, QString(), true) << QString()
            << QStringList{};
        // Braces around something other than 36 characters are not accepted as a code.
        QTest::newRow("a code in braces but not 36 long: nothing")
            << entry(u"{1234}"_s, u"MsiExec.exe /X{1234}"_s, QString(), true) << QString()
            << QStringList{};
        // A code-shaped key is not enough without the flag or an msiexec in the string, so the
        // entry gets no registry strategy.
        QTest::newRow("a code without Windows Installer or msiexec: not MSI")
            << entry(kCode, u"\"C:\\Foo\\uninstall.exe\""_s) << QString() << QStringList{};
        QTest::newRow("Inno by its App Path")
            << entry(u"Foo_is1"_s, u"\"C:\\Foo\\uninst.exe\""_s, QString(), false, true)
            << u"Inno"_s
            << QStringList{u"C:\\Foo\\uninst.exe"_s, u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s,
                           u"/NORESTART"_s};
        // Here the uninstall string already holds /VERYSILENT, and it is appended again: only the
        // quiet-command path skips switches already present.
        QTest::newRow("Inno by its uninstaller's name; switches appended unchecked")
            << entry(u"Bar"_s, u"C:\\Program Files (x86)\\Bar\\unins000.exe /VERYSILENT"_s)
            << u"Inno"_s
            << QStringList{u"C:\\Program Files (x86)\\Bar\\unins000.exe"_s, u"/VERYSILENT"_s,
                           u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s};
        // An Inno entry without a program has no command to build, so the result is empty rather
        // than a command made only of switches.
        QTest::newRow("Inno without an uninstall string: nothing to start")
            << entry(u"Foo_is1"_s, QString(), QString(), false, true) << QString() << QStringList{};
        QTest::newRow("Inno with a blank uninstall string: nothing to start")
            << entry(u"Foo_is1"_s, u"  "_s, QString(), false, true) << QString() << QStringList{};
        // Entries not recognised as quiet, Windows Installer or Inno return nothing here;
        // nsisCommand handles them separately.
        QTest::newRow("NSIS entry: no registry strategy")
            << entry(u"Notepad++"_s, u"\"C:\\Program Files\\Notepad++\\uninstall.exe\""_s)
            << QString() << QStringList{};
        // A quiet string of only blanks counts as absent, and the rest of the entry matches no
        // strategy.
        QTest::newRow("blank quiet command is not taken")
            << entry(u"Foo"_s, u"\"C:\\Foo\\uninstall.exe\""_s, u" \t"_s) << QString()
            << QStringList{};
    }
    // Checks that a result exists exactly when a label is expected, then compares the label and
    // the split command.
    void registryCommandIsChosen()
    {
        QFETCH(ArpEntry, arp);
        QFETCH(QString, label);
        QFETCH(QStringList, command);
        const std::optional<UninstallCommand> chosen = registryCommand(arp);
        QCOMPARE(chosen.has_value(), !label.isEmpty());
        if (chosen) {
            QCOMPARE(chosen->label, label);
            QCOMPARE(chosen->command, command);
        }
    }

    // What is started: on Windows the registry's line itself after its program, with the
    // switches behind it, so that its quoting reaches the uninstaller untouched; elsewhere the
    // split form the messages show.
    void registryLinesStartUntouched_data()
    {
        QTest::addColumn<ArpEntry>("arp");
        QTest::addColumn<bool>("nsis"); // the NSIS attempt, else the registry strategy
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("windowsTail");
        // The blank inside the /D= value stays in the raw tail as written, with /S placed after
        // it, so the uninstaller sees the registered line itself.
        QTest::newRow("nsis folder with blanks")
            << entry(u"K"_s, u"\"C:\\X\\uninst.exe\" /D=C:\\Program Files\\X"_s) << true
            << u"C:\\X\\uninst.exe"_s << u"/D=C:\\Program Files\\X /S"_s;
        QTest::newRow("nsis in place") << entry(u"K"_s, u"\"C:\\X\\uninst.exe\" _?=C:\\X"_s) << true
                                       << u"C:\\X\\uninst.exe"_s << u"_?=C:\\X /S"_s;
        // The inner quotes around "a b" must pass through unchanged, which splitting and
        // re-quoting would not guarantee.
        QTest::newRow("quoted value of the quiet command")
            << entry(u"K"_s, QString(), u"C:\\Y\\setup.exe /uninstall /arg=\"a b\""_s) << false
            << u"C:\\Y\\setup.exe"_s << u"/uninstall /arg=\"a b\""_s;
        // The Inno switches go after the command's own /SILENT in the raw tail, in the same order
        // as in the split command.
        QTest::newRow("inno switches added to the quiet command")
            << entry(u"K"_s, QString(), u"\"C:\\Z\\unins000.exe\" /SILENT"_s) << false
            << u"C:\\Z\\unins000.exe"_s << u"/SILENT /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"_s;
        QTest::newRow("inno uninstall string without arguments")
            << entry(u"K"_s, u"\"C:\\Z\\unins001.exe\""_s, QString(), false, true) << false
            << u"C:\\Z\\unins001.exe"_s << u"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART"_s;
    }
    // On Windows the arguments list stays empty and rawTail carries everything after the program.
    // Elsewhere the split command minus its program is the argument list and rawTail is empty. The
    // last check keeps every row's Windows tail filled, so no row passes without one.
    void registryLinesStartUntouched()
    {
        QFETCH(ArpEntry, arp);
        QFETCH(bool, nsis);
        QFETCH(QString, program);
        QFETCH(QString, windowsTail);
        const std::optional<UninstallCommand> chosen
            = nsis ? nsisCommand(arp) : registryCommand(arp);
        QVERIFY(chosen);
        QCOMPARE(chosen->start.program, program);
#ifdef Q_OS_WIN
        QCOMPARE(chosen->start.arguments, QStringList());
        QCOMPARE(chosen->start.rawTail, windowsTail);
#else
        QCOMPARE(chosen->start.arguments, chosen->command.mid(1));
        QCOMPARE(chosen->start.rawTail, QString());
        QVERIFY(!windowsTail.isEmpty());
#endif
    }

    // The command shown names a bare msiexec.exe, but the program started is the resolved system
    // path. Its arguments are passed as a list on every platform, with no raw tail.
    void windowsInstallerRunsTheSystemsMsiexec()
    {
        const std::optional<UninstallCommand> msi
            = registryCommand(entry(kCode, u"MsiExec.exe /I"_s + kCode, QString(), true));
        QVERIFY(msi);
        QCOMPARE(msi->command.first(), u"msiexec.exe"_s);
        QCOMPARE(msi->start.program, systemToolPath(SystemTool::Msiexec));
        QCOMPARE(msi->start.arguments, msi->command.mid(1));
    }

    // Every command built from an entry of the user's hive runs with the desktop user's own
    // token, whatever the strategy; the machine's keep ours.
    void commandsOfTheUsersHiveRunUnelevated_data()
    {
        // Each row is one strategy; the loop below runs it once per hive.
        QTest::addColumn<ArpEntry>("arp");
        QTest::addColumn<bool>("nsis"); // the NSIS attempt, else the registry strategy
        QTest::addColumn<QString>("label");
        // The four entries leave the hive at its default, and the loop below overwrites it.
        const ArpEntry quiet = entry(u"Q"_s, QString(), u"\"C:\\Q\\un.exe\" /quiet"_s);
        const ArpEntry msi = entry(kCode, u"MsiExec.exe /X"_s + kCode, QString(), true);
        const ArpEntry inno
            = entry(u"I_is1"_s, u"\"C:\\I\\unins000.exe\""_s, QString(), false, true);
        const ArpEntry nsis = entry(u"N"_s, u"\"C:\\N\\uninstall.exe\""_s);
        QTest::newRow("quiet command") << quiet << false << u"QuietUninstallString"_s;
        QTest::newRow("Windows Installer") << msi << false << u"MSI"_s;
        QTest::newRow("Inno") << inno << false << u"Inno"_s;
        QTest::newRow("NSIS") << nsis << true << u"NSIS"_s;
    }
    // QFETCH gives a local copy, so setting arp.hive changes only this run. For each strategy, a
    // Machine entry keeps RunToken::Own and a User entry gets RunToken::DesktopUser, and the label
    // is unchanged by the hive.
    void commandsOfTheUsersHiveRunUnelevated()
    {
        QFETCH(ArpEntry, arp);
        QFETCH(bool, nsis);
        QFETCH(QString, label);
        for (const RegistryHive hive : {RegistryHive::Machine, RegistryHive::User}) {
            arp.hive = hive;
            const std::optional<UninstallCommand> chosen
                = nsis ? nsisCommand(arp) : registryCommand(arp);
            QVERIFY(chosen);
            QCOMPARE(chosen->label, label);
            QCOMPARE(chosen->token,
                     hive == RegistryHive::User ? RunToken::DesktopUser : RunToken::Own);
        }
    }

    // An empty command column stands for nsisCommand returning nothing.
    void nsisCommandIsBuilt_data()
    {
        QTest::addColumn<QString>("uninstallString");
        QTest::addColumn<QStringList>("command"); // empty: no NSIS attempt
        QTest::newRow("quoted uninstaller")
            << u"\"C:\\Program Files\\Notepad++\\uninstall.exe\""_s
            << QStringList{u"C:\\Program Files\\Notepad++\\uninstall.exe"_s, u"/S"_s};
        // The registered arguments are kept in order and /S is appended last.
        QTest::newRow("keeps the registered arguments")
            << u"\"C:\\Foo\\uninst.exe\" _?=C:\\Foo"_s
            << QStringList{u"C:\\Foo\\uninst.exe"_s, u"_?=C:\\Foo"_s, u"/S"_s};
        // An Inno-named uninstaller still gets an NSIS attempt, since only msiexec, empty and
        // blank strings are refused.
        QTest::newRow("also after an Inno attempt")
            << u"C:\\Foo\\unins000.exe"_s << QStringList{u"C:\\Foo\\unins000.exe"_s, u"/S"_s};
        // msiexec is refused whatever its letter case.
        QTest::newRow("msiexec in any case: none") << u"MSIEXEC.EXE /X"_s + kCode << QStringList{};
        QTest::newRow("empty: none") << QString() << QStringList{};
        QTest::newRow("blank: none") << u"   "_s << QStringList{};
    }
    void nsisCommandIsBuilt()
    {
        QFETCH(QString, uninstallString);
        QFETCH(QStringList, command);
        const std::optional<UninstallCommand> nsis = nsisCommand(entry(u"K"_s, uninstallString));
        // A missing result compares as an empty list, so one comparison covers both the empty and
        // the built rows.
        QCOMPARE(nsis ? nsis->command : QStringList{}, command);
        if (nsis)
            QCOMPARE(nsis->label, u"NSIS"_s);
    }

    // Without an entry the well-known list comes back unchanged. With one, the order is the
    // install folder's program, then the uninstall string's program, then the well-known ones.
    // Quotes and the trailing separator are stripped from the folder before joining, so the first
    // candidate is folder/AnyDesk.exe with one separator. joinPath and kPathSeparator keep the
    // expected paths right on any platform.
    void anyDeskCandidatesInOrder()
    {
        const QStringList wellKnown{u"W1"_s, u"W2"_s};
        QCOMPARE(anyDeskCandidates(std::nullopt, wellKnown), wellKnown);
        ArpEntry anyDesk = entry(u"AnyDesk"_s, u"\"/x/AnyDesk/AnyDesk.exe\" --uninstall"_s);
        // Quoted, with a trailing separator (the platform's own).
        const QString folder = joinPath(u"opt"_s, u"AnyDesk"_s);
        anyDesk.installLocation = u'"' + folder + kPathSeparator + u'"';
        QCOMPARE(anyDeskCandidates(anyDesk, wellKnown),
                 (QStringList{joinPath(folder, u"AnyDesk.exe"_s), u"/x/AnyDesk/AnyDesk.exe"_s,
                              u"W1"_s, u"W2"_s}));
        // Once both sources are blank, nothing is added in front of the well-known candidates.
        anyDesk.uninstallString = u" "_s; // blank: no program to take
        anyDesk.installLocation.clear();
        QCOMPARE(anyDeskCandidates(anyDesk, wellKnown), wellKnown);
    }

    // Matching tries the winget name exactly and with case sensitivity. A name ending in "…" is
    // then treated as a prefix that must fit one entry only. Otherwise the list name must appear,
    // in any case, in exactly one display name, and an empty list name matches only when there is
    // a single entry.
    void entryIsMatched_data()
    {
        QTest::addColumn<QList<ArpEntry>>("entries");
        QTest::addColumn<QString>("wingetName"); // null: winget gave no name
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("expected"); // displayName, or empty: none

        const QList<ArpEntry> sevenZip{named(u"7-Zip 24.08"_s), named(u"7-Zip 24.08 (x64)"_s)};
        // The list name would match both entries, but the exact winget name decides first.
        QTest::newRow("exact winget name, case counts")
            << sevenZip << u"7-Zip 24.08 (x64)"_s << u"zip"_s << u"7-Zip 24.08 (x64)"_s;
        // The upper-case winget name matches nothing exactly, so "(x64)", found in only one name,
        // decides.
        QTest::newRow("winget name in another case falls to the list name")
            << sevenZip << u"7-ZIP 24.08 (X64)"_s << u"(x64)"_s << u"7-Zip 24.08 (x64)"_s;
        QTest::newRow("shortened name, one entry with the prefix")
            << QList<ArpEntry>{named(u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s),
                               named(u"Other"_s)}
            << u"Microsoft Visual C++ 2015-2022 Redistr…"_s << u"nothing"_s
            << u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s;
        // The prefix fits both entries, so the list name "(X86)" decides, ignoring case.
        QTest::newRow("shortened name matching two falls back to the list name")
            << QList<ArpEntry>{named(u"Microsoft Visual C++ 2015-2022 Redistributable (x64)"_s),
                               named(u"Microsoft Visual C++ 2015-2022 Redistributable (x86)"_s)}
            << u"Microsoft Visual C++ 2015-2022 Redistr…"_s << u"(X86)"_s
            << u"Microsoft Visual C++ 2015-2022 Redistributable (x86)"_s;
        QTest::newRow("no winget name, list name contained once")
            << sevenZip << QString() << u"(X64)"_s << u"7-Zip 24.08 (x64)"_s;
        // "7-zip" appears in both display names in any case, and a tie gives no match.
        QTest::newRow("list name contained twice: none")
            << sevenZip << QString() << u"7-zip"_s << QString();
        QTest::newRow("empty list name, two entries: none")
            << sevenZip << QString() << QString() << QString();
        QTest::newRow("empty list name, one entry: that one")
            << QList<ArpEntry>{named(u"Only"_s)} << QString() << QString() << u"Only"_s;
        // A winget name that matches nothing is not an error; the list name still applies.
        QTest::newRow("winget name matches nothing, list name does")
            << sevenZip << u"Seven Zip"_s << u"24.08 (x64)"_s << u"7-Zip 24.08 (x64)"_s;
        // Two exact matches give the first in list order, and the slot checks this through
        // keyName.
        QTest::newRow("first of two exact duplicates")
            << QList<ArpEntry>{{.keyName = u"machine"_s, .displayName = u"Dup"_s},
                               {.keyName = u"user"_s, .displayName = u"Dup"_s}}
            << u"Dup"_s << u"x"_s << u"Dup"_s;
        // Containment also works on non-Latin text: the list name is the second word of the first
        // entry's name.
        QTest::newRow("Hebrew name, any case")
            << QList<ArpEntry>{named(u"מתקין עברית"_s), named(u"Other"_s)} << QString()
            << u"עברית"_s << u"מתקין עברית"_s;
    }
    // A null QString in the table stands for no winget name at all, and only that becomes
    // std::nullopt.
    void entryIsMatched()
    {
        QFETCH(QList<ArpEntry>, entries);
        QFETCH(QString, wingetName);
        QFETCH(QString, listName);
        QFETCH(QString, expected);
        const std::optional<QString> shown
            = wingetName.isNull() ? std::nullopt : std::optional<QString>(wingetName);
        const std::optional<ArpEntry> found = matchArpEntry(entries, shown, listName);
        QCOMPARE(found ? found->displayName : QString(), expected);
        // The Dup row also checks which duplicate came back, because displayName alone cannot tell
        // them apart.
        if (expected == u"Dup")
            QCOMPARE(found->keyName, u"machine"_s);
    }

    // Only arguments containing a blank are wrapped in quotes, and the parts are joined with
    // single spaces.
    void commandIsShownWithQuotesAroundBlanks()
    {
        QCOMPARE(displayCommand({u"C:\\Program Files\\Foo\\un.exe"_s, u"/S"_s, u"/D=C:\\a b"_s}),
                 u"\"C:\\Program Files\\Foo\\un.exe\" /S \"/D=C:\\a b\""_s);
    }
};

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestUninstallStrategies)
#include "tst_uninstall_strategies.moc"
