// A program's own settings run with administrator rights, yet the list file can be written by
// anything the user runs: the queue uses only the settings this user confirmed in Tolvane, runs
// a planted one never (the built-in override still applies), and says so in the log.
#include "child_processes.h"
#include "install_fixture.h"

#include "state/app_state.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tolvane;
using namespace tolvane::test;

namespace {

#ifdef Q_OS_WIN
// The Windows tests run under wine here, which keeps neither the owner nor the access list that
// a program gives a file it makes: the confirmations' key reads back as unprotected, so nothing
// is confirmed there. What a confirmation allows is checked on Linux.
constexpr char kNoProtectedFilesUnderWine[]
    = "checked on Linux; wine keeps no owner or access list of a file it makes";
#endif

std::shared_ptr<AppEntry> entryWithId(const AppState &state, const QString &id)
{
    for (const auto &entry : state.apps) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// Tool.App and AnyDesk to install; Custom.Tool installed, with an uninstaller of its own that
// removes it when run with "--purge" (winget removes it as well).
QJsonObject plantedMachine()
{
    const QJsonObject customArp{
        {u"key"_s, u"CustomTool"_s},
        {u"displayName"_s, u"Custom Tool"_s},
        {u"uninstallString"_s, u"C:\\Custom\\remove.exe"_s},
        {u"uninstaller"_s,
         QJsonObject{{u"technology"_s, u"own"_s}, {u"silentArgs"_s, QJsonArray{u"--purge"_s}}}}};
    return machineWith({
        {.id = u"Tool.App"_s, .name = u"Tool"_s},
        {.id = u"AnyDesk.AnyDesk"_s, .name = u"AnyDesk"_s},
        {.id = u"Custom.Tool"_s,
         .name = u"Custom Tool"_s,
         .installedVersion = u"1.0"_s,
         .arp = QJsonArray{customArp},
         .files = QJsonArray{u"C:\\Custom\\remove.exe"_s}},
    });
}

QStringList wingetInstallOf(const SimMachine &machine, const QString &id)
{
    for (const QStringList &call : callsOf(machine, u"winget"_s)) {
        if (call.value(0) == u"install" && call.value(2) == id)
            return call;
    }
    return {};
}

} // namespace

class TestPlantedSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { watchForAbandonedProcesses(); }
    void cleanupTestCase() { QVERIFY(noChildProcessesLeft()); }

    // Each setting, planted in the list file or confirmed, in the run that uses it: only the
    // confirmed one (or, with the trust flag, the planted one) reaches the command lines.
    void onlyConfirmedSettingsRun_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QStringList>("extraArguments"); // after winget's own install arguments
        QTest::addColumn<QString>("logLine");            // none: no line about the settings
        const QString skipped = u"   הגדרות שלא אושרו ב-Tolvane לא בשימוש: %1 (לאישור: הגדרות "
                                u"התוכנה ← \"שמור\")"_s;
        const QString trusted
            = u"   הגדרות שלא אושרו ב-Tolvane בשימוש בכל זאת (--trust-list-settings): %1"_s;
        const QString builtIn = *AppEntry::builtInOverride(u"AnyDesk.AnyDesk"_s);
        QTest::newRow("planted override") << u"Tool.App"_s << u"override"_s << false << false
                                          << QStringList{} << skipped.arg(u"override"_s);
        QTest::newRow("planted install arguments")
            << u"Tool.App"_s << u"installArgs"_s << false << false << QStringList{}
            << skipped.arg(u"installArgs"_s);
        QTest::newRow("planted override of AnyDesk: the built-in one")
            << u"AnyDesk.AnyDesk"_s << u"override"_s << false << false
            << QStringList{u"--override"_s, builtIn} << skipped.arg(u"override"_s);
        QTest::newRow("planted uninstall command")
            << u"Custom.Tool"_s << u"uninstallCommand"_s << false << false << QStringList{}
            << skipped.arg(u"uninstallCommand"_s);
        QTest::newRow("confirmed override")
            << u"Tool.App"_s << u"override"_s << true << false
            << QStringList{u"--override"_s, u"/planted"_s} << QString();
        QTest::newRow("confirmed install arguments")
            << u"Tool.App"_s << u"installArgs"_s << true << false << QStringList{u"/planted"_s}
            << QString();
        QTest::newRow("confirmed uninstall command") << u"Custom.Tool"_s << u"uninstallCommand"_s
                                                     << true << false << QStringList{} << QString();
        QTest::newRow("planted override, trusted")
            << u"Tool.App"_s << u"override"_s << false << true
            << QStringList{u"--override"_s, u"/planted"_s} << trusted.arg(u"override"_s);
        QTest::newRow("planted uninstall command, trusted")
            << u"Custom.Tool"_s << u"uninstallCommand"_s << false << true << QStringList{}
            << trusted.arg(u"uninstallCommand"_s);
    }
    void onlyConfirmedSettingsRun()
    {
        QFETCH(QString, id);
        QFETCH(QString, setting);
        QFETCH(bool, confirmed);
        QFETCH(bool, trusted);
        QFETCH(QStringList, extraArguments);
        QFETCH(QString, logLine);
#ifdef Q_OS_WIN
        if (confirmed)
            QSKIP(kNoProtectedFilesUnderWine);
#endif
        SimMachine machine(plantedMachine());
        const QString dataDir = useAppData(machine);
        const bool removal = setting == u"uninstallCommand";
        ListedProgram program{id, id.section(u'.', 0, 0)};
        const QString customCommand
            = u"\""_s + machine.driveRoot() + u"/C/Custom/remove.exe\" --purge"_s;
        if (setting == u"override")
            program.override = u"/planted"_s;
        else if (setting == u"installArgs")
            program.installArgs = u"/planted"_s;
        else
            program.uninstallCommand = customCommand;
        program.confirmed = confirmed;
        writeListFile(dataDir, {program});
        auto state = startedState();
        QVERIFY(state->wingetFound);
        state->queue.trustUnconfirmedSettings = trusted;
        machine.clearCalls();
        const auto entry = entryWithId(*state, id);
        awaitTask(state->queue.run({entry}, removal ? QueueMode::uninstall : QueueMode::install));
        awaitTask(state->installed.backgroundWorkDone());

        QCOMPARE(entry->status, InstallStatus::done);
        const QStringList log = messages(state->logLines);
        const QStringList aboutSettings = log.filter(u"הגדרות שלא אושרו"_s);
        QCOMPARE(aboutSettings, logLine.isEmpty() ? QStringList{} : QStringList{logLine});
        const bool used = confirmed || trusted;
        if (removal) {
            const QList<QStringList> custom = callsOf(machine, u"remove.exe"_s);
            QCOMPARE(custom.contains(QStringList{u"--purge"_s}), used);
            QCOMPARE(log.contains(u"   [פקודה מותאמת] "_s + machine.driveRoot()
                                  + u"/C/Custom/remove.exe --purge"_s),
                     used);
        } else {
            QCOMPARE(wingetInstallOf(machine, id), installArguments(id) + extraArguments);
        }
    }

    // Saving the settings in the dialog confirms them for the next run, also of another
    // process (the key is on the disk); editing them in the file afterwards undoes it.
    void savingConfirmsUntilTheFileIsEdited()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoProtectedFilesUnderWine);
#endif
        SimMachine machine(plantedMachine());
        const QString dataDir = useAppData(machine);
        ListedProgram program{u"Tool.App"_s, u"Tool"_s};
        program.override = u"/planted"_s;
        writeListFile(dataDir, {program});
        {
            auto state = startedState();
            const auto entry = entryWithId(*state, u"Tool.App"_s);
            QVERIFY(!state->settingsConfirmed(*entry));
            state->updateTweaks(entry.get(), QString(), u"/planted"_s, QString());
            QVERIFY(state->settingsConfirmed(*entry));
            QVERIFY(awaitTask(state->save()));
        }
        {
            auto state = startedState();
            QVERIFY(state->settingsConfirmed(*entryWithId(*state, u"Tool.App"_s)));
        }
        QJsonArray apps = listedApps(dataDir);
        QJsonObject app = apps.first().toObject();
        QVERIFY(app.contains(u"confirmation"_s));
        app.insert(u"override"_s, u"/planted /more"_s);
        QJsonObject list;
        {
            QFile file(dataDir + u"/apps.json"_s);
            QVERIFY(file.open(QIODevice::ReadOnly));
            list = QJsonDocument::fromJson(file.readAll()).object();
        }
        apps.replace(0, app);
        list.insert(u"apps"_s, apps);
        QFile file(dataDir + u"/apps.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(list).toJson());
        file.close();
        auto state = startedState();
        QVERIFY(!state->settingsConfirmed(*entryWithId(*state, u"Tool.App"_s)));
    }
};

QTEST_GUILESS_MAIN(TestPlantedSettings)
#include "tst_planted_settings.moc"
