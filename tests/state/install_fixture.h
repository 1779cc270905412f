#pragma once

// Small builders for the installed-state, queue and end-to-end tests: packages of a simulated
// machine, a list file, a private bin folder, short time limits, and an AppState started as the
// window starts it.
#include "await_task.h"
#include "sim_machine.h"

#include "platform/protected_file.h"
#include "platform/system_tools.h"
#include "state/app_state.h"
#include "state/settings_confirmation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

namespace tolvane::test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// One package of the machine file (sim/README.md).
struct SimPackage
{
    QString id;
    QString name;
    std::optional<QString> installedVersion; // none: not installed
    QString available = u"1.0"_s;            // what the source offers
    QJsonObject install;                     // how `winget install` behaves
    QJsonObject uninstall;                   // how `winget uninstall` behaves
    QJsonArray arp;                          // its uninstall-registry entries
    QJsonArray files;
    QString source = u"winget"_s;

    QJsonObject toJson() const
    {
        QJsonObject package{
            {u"id"_s, id},           {u"name"_s, name},           {u"source"_s, source},
            {u"install"_s, install}, {u"uninstall"_s, uninstall}, {u"arp"_s, arp},
            {u"files"_s, files}};
        if (!available.isEmpty())
            package.insert(u"available"_s, available);
        if (installedVersion)
            package.insert(u"installed"_s, QJsonObject{{u"version"_s, *installedVersion}});
        return package;
    }
};

inline QJsonObject machineWith(const QList<SimPackage> &packages)
{
    QJsonArray list;
    for (const SimPackage &package : packages)
        list.append(package.toJson());
    return QJsonObject{
        {u"elevated"_s, true},
        {u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s}, {u"era"_s, u"classic"_s}}},
        {u"packages"_s, list}};
}

// The two ways winget shows live progress, as rows of a data function (columns "version" and
// "era"): before 1.29 it draws into the pipe; from 1.29 on only into a console.
inline void addProgressEraRows()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("era");
    QTest::newRow("classic, pipe") << u"1.9.25200"_s << u"classic"_s;
    QTest::newRow("1.29, pseudo-console") << u"1.29.280"_s << u"modern"_s;
}

// A machine with one program, Live App, whose install takes long enough to show progress, on
// the winget of `version` and `era`.
inline QJsonObject liveInstallMachine(const QString &version, const QString &era)
{
    QJsonObject machine = machineWith(
        {{.id = u"Live.App"_s, .name = u"Live App"_s, .install = {{u"durationMs"_s, 800}}}});
    machine.insert(u"winget"_s, QJsonObject{{u"version"_s, version}, {u"era"_s, era}});
    return machine;
}

// One program of the list file.
struct ListedProgram
{
    QString id;
    QString name;
    bool selected = true;
    std::optional<QString> uninstallCommand;
    QString source = u"winget"_s;
    std::optional<QString> override;
    std::optional<QString> installArgs;
    // Its settings carry the confirmation that saving them in the silent-settings dialog
    // gives, with the key of the data folder's program (made when missing); otherwise they
    // are as if planted in the file.
    bool confirmed = false;
};

// How long a streamed run may take in tests before it counts as hung. It bounds every install
// of a test, the slow ones (a second of simulated work) included, so it is seconds beyond the
// longest of them even on a loaded machine: a hang the test waits for costs this much. Under
// Windows every simulated program start costs far more than a fork (under wine on a busy
// machine, more than a second).
#ifdef Q_OS_WIN
inline constexpr std::chrono::milliseconds kTestStreamedRunLimit = 20s;
#else
inline constexpr std::chrono::milliseconds kTestStreamedRunLimit = 10s;
#endif

// Time limits short enough for tests; the hang of a streamed run ends after
// kTestStreamedRunLimit.
inline Timings shortTimings()
{
    Timings timings;
    timings.streamedRunLimit = kTestStreamedRunLimit;
    timings.drain = 100ms;
    timings.installedCheckLimit = 10s;
    timings.gonePollInterval = 100ms;
    timings.goneWaitCustom = 400ms;
    timings.goneWaitRegistry = 400ms;
    timings.goneWaitWinget = 400ms;
    timings.installInProgressWait = 200ms;
    return timings;
}

// The same as tolvanectl's TOLVANE_TIMINGS.
inline QString shortTimingsText()
{
    return u"streamedRunLimit=%1,drain=100,installedCheckLimit=10000,gonePollInterval=100,"
           "goneWaitCustom=400,goneWaitRegistry=400,goneWaitWinget=400,installInProgressWait=200"_s
               .arg(kTestStreamedRunLimit.count());
}

// APPDATA inside the machine's folder; the data folder below it.
inline QString useAppData(SimMachine &machine)
{
    const QString appData = machine.folder() + u"/AppData/Roaming"_s;
    QDir().mkpath(appData);
    machine.setEnv("APPDATA", appData);
    return appData + u"/Brimcote/Tolvane"_s;
}

// A list file as this system writes it (catalog already merged), with the programs in
// "general".
inline void writeListFile(const QString &dataDir, const QList<ListedProgram> &programs)
{
    QJsonArray apps;
    for (const ListedProgram &program : programs) {
        QJsonObject app{{u"id"_s, program.id},
                        {u"name"_s, program.name},
                        {u"source"_s, program.source},
                        {u"selected"_s, program.selected},
                        {u"category"_s, u"general"_s}};
        const std::pair<QString, std::optional<QString>> settings[]
            = {{u"override"_s, program.override},
               {u"installArgs"_s, program.installArgs},
               {u"uninstallCommand"_s, program.uninstallCommand}};
        for (const auto &[key, text] : settings) {
            if (text)
                app.insert(key, *text);
        }
        if (program.confirmed) {
            AppEntry entry{.id = program.id,
                           .source = program.source,
                           .override = program.override,
                           .installArgs = program.installArgs,
                           .uninstallCommand = program.uninstallCommand};
            SettingsConfirmation confirmations;
            confirmations.keyFolder = protectedFolder(dataDir);
            QCOMPARE(confirmations.confirm(entry), std::nullopt);
            app.insert(u"confirmation"_s, entry.confirmation.value_or(QString()));
        }
        apps.append(app);
    }
    const QJsonObject list{{u"version"_s, 2},
                           {u"catalogVersion"_s, 1},
                           {u"categories"_s, QJsonArray{QJsonObject{{u"id"_s, u"general"_s},
                                                                    {u"name"_s, u"כללי"_s},
                                                                    {u"icon"_s, u"folder"_s}}}},
                           {u"apps"_s, apps}};
    QDir().mkpath(dataDir);
    QFile file(dataDir + u"/apps.json"_s);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(list).toJson());
}

inline QJsonArray listedApps(const QString &dataDir)
{
    QFile file(dataDir + u"/apps.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(u"apps").toArray();
}

inline QStringList logFileLines(const QString &dataDir)
{
    QFile file(dataDir + u"/install-log.txt"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A log line without its "[date time] " stamp.
inline QString message(const QString &line)
{
    return line.startsWith(u'[') ? line.mid(line.indexOf(u"] "_s) + 2) : line;
}
inline QStringList messages(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(message(line));
    return result;
}

// A bin folder of this test's own with winsim under the given names, first on PATH: a name
// removed from it later is a program that can no longer be started.
class PrivateBin
{
public:
    PrivateBin(SimMachine &machine, const QStringList &names)
        : m_folder(machine.folder() + u"/bin"_s)
    {
        QDir().mkpath(m_folder);
        for (const QString &name : names) {
#ifdef Q_OS_WIN
            // Copies: Windows refuses links to ordinary users.
            QFile::copy(machine.simBin() + u"/winsim.exe"_s, program(name));
#else
            QFile::link(machine.simBin() + u"/winsim"_s, program(name));
#endif
        }
        machine.setEnv("PATH",
                       m_folder + QDir::listSeparator()
                           + qEnvironmentVariable("PATH").section(QDir::listSeparator(), 1));
        setSystemToolFolder(m_folder); // until the machine goes away
    }
    // The file of a program started by this name (Windows adds ".exe" to a bare one).
    QString program(const QString &name) const
    {
#ifdef Q_OS_WIN
        if (!name.endsWith(u".exe"_s))
            return m_folder + u'/' + name + u".exe"_s;
#endif
        return m_folder + u'/' + name;
    }
    void remove(const QString &name) const
    {
        QFile::remove(program(name));
    }

private:
    QString m_folder;
};

// winget is not among them: it is reached as the machine's alias (SimMachine::placeWingetAlias).
inline const QStringList kAllTools
    = {u"powershell"_s, u"whoami"_s, u"cmd"_s, u"explorer.exe"_s, u"msiexec.exe"_s, u"winsim"_s};

// An AppState with short time limits, started as the window starts it (data folder, list,
// elevation, winget, first scan), with its background work done.
inline std::unique_ptr<AppState> startedState(Timings timings = shortTimings())
{
    auto state = std::make_unique<AppState>(timings);
    awaitTask(state->init());
    awaitTask(state->installed.backgroundWorkDone());
    return state;
}

// The recorded calls of one tool, each as its argument list.
inline QList<QStringList> callsOf(const SimMachine &machine, const QString &tool)
{
    QList<QStringList> result;
    const QJsonArray calls = machine.calls();
    for (const QJsonValue &call : calls) {
        const QJsonObject object = call.toObject();
        if (object.value(u"tool").toString() != tool)
            continue;
        QStringList args;
        for (const QJsonValue &arg : object.value(u"args").toArray())
            args.append(arg.toString());
        result.append(args);
    }
    return result;
}

inline QStringList installArguments(const QString &id, const QString &source = u"winget"_s)
{
    return {u"install"_s,
            u"--id"_s,
            id,
            u"-e"_s,
            u"--source"_s,
            source,
            u"--accept-package-agreements"_s,
            u"--accept-source-agreements"_s,
            u"--silent"_s,
            u"--disable-interactivity"_s};
}

inline QStringList listIdArguments(const QString &id)
{
    return {u"list"_s,
            u"--id"_s,
            id,
            u"-e"_s,
            u"--accept-source-agreements"_s,
            u"--disable-interactivity"_s};
}

} // namespace tolvane::test
