/*
 * Builds one test's simulated Windows machine inside a temporary folder. The constructor writes
 * the machine JSON, points PATH, the system tool folder and a few other variables at the
 * simulator's programs, and places a winget alias with reparse data. state and setState read and
 * replace the whole machine file, so calls and clearCalls are read-modify-write cycles over it.
 * Every environment change goes through setEnv, which remembers each variable's first value so
 * that the destructor can put it back.
 */
#include "sim_machine.h"

#include "platform/system_tools.h"
#include "winget/reparse_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace tolvane::test {

using namespace Qt::StringLiterals;

SimMachine::SimMachine(const QJsonObject &machine)
{
    QDir(m_dir.path()).mkpath(u"exit-codes"_s);
    QDir(m_dir.path()).mkpath(u"drive"_s);
    setState(machine);
    // The simulator's folder goes first, so its programs win over same-named ones later on the
    // inherited PATH. setEnv records the PATH from before this prepend, and the destructor
    // restores that.
    setEnv("PATH", simBin() + QDir::listSeparator() + qEnvironmentVariable("PATH"));
    setEnv("TOLVANE_SIM_STATE", stateFile());
    // The exit-code side channel is the "exit-codes" folder made just above; its path is handed to
    // the simulated programs through the environment.
    setEnv("TOLVANE_EXIT_CODES", m_dir.filePath(u"exit-codes"_s));
    // The system tools are the simulator's too, also where Windows' own would be found first.
    setSystemToolFolder(simBin());
    // LOCALAPPDATA points into the temporary folder, the same AppData/Local tree below which
    // wingetAliasPath places the alias.
    setEnv("LOCALAPPDATA", QDir::toNativeSeparators(m_dir.filePath(u"AppData/Local"_s)));
#ifndef Q_OS_WIN
    // The simulated machine's Program Files folder, below which its packages live (on Windows
    // the system's known folder, which the process reads for itself).
    setEnv("ProgramFiles", u"C:\\Program Files"_s);
#endif
    // Uses the default reparse buffer, the bytes built from appInstallerAlias().
    placeWingetAlias();
}

SimMachine SimMachine::fromFile(const QString &path)
{
    // A relative path is resolved against the source tree, e.g. "demo.json" becomes
    // <source>/sim/machines/demo.json; an absolute path is used as it is.
    const QString full = QDir::isAbsolutePath(path)
                             ? path
                             : QStringLiteral(TOLVANE_SOURCE_DIR "/sim/machines/") + path;
    QFile file(full);
    // Only a missing or unreadable file is fatal. Text that is not a JSON object gives an empty
    // object, and so an empty machine.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read machine file %s", qPrintable(full));
    // Copying is deleted, but returning a prvalue initialises the caller's object directly, so no
    // copy is needed.
    return SimMachine(QJsonDocument::fromJson(file.readAll()).object());
}

SimMachine::~SimMachine()
{
    setSystemToolFolder(QString());
    // Restores each variable this object touched to its value before the first setEnv call;
    // nullopt means it was unset and is unset again.
    for (const auto &[name, value] : m_savedEnv) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString SimMachine::stateFile() const
{
    return m_dir.filePath(u"machine.json"_s);
}
QString SimMachine::driveRoot() const
{
    return m_dir.filePath(u"drive"_s);
}
QString SimMachine::simBin() const
{
    // Read from WINSIM_BIN on every call rather than stored; when the variable is unset the result
    // is an empty string.
    return qEnvironmentVariable("WINSIM_BIN");
}

QJsonObject SimMachine::state() const
{
    QFile file(stateFile());
    // A missing file gives an empty object, so calls() then returns an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void SimMachine::setState(const QJsonObject &machine)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a simulated
    // program reading the file never sees half of it.
    QSaveFile file(stateFile());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the machine file");
    file.write(QJsonDocument(machine).toJson());
    file.commit();
}

QJsonArray SimMachine::calls() const
{
    return state().value(u"calls").toArray();
}

void SimMachine::clearCalls()
{
    // Drops only "calls" and keeps everything else, including changes the simulator made to the
    // file.
    QJsonObject machine = state();
    machine.remove(u"calls"_s);
    setState(machine);
}

void SimMachine::findProgramsOnlyIn(const QString &folder)
{
    // PATH is replaced, not prepended, so nothing outside `folder` is found by bare name.
    setEnv("PATH", folder);
    setSystemToolFolder(folder);
}

AppExecAlias SimMachine::appInstallerAlias()
{
    const QString family = QString::fromUtf16(kAppInstallerFamily);
    return {.package = family,
            .appUserModelId = family + u"!winget"_s,
            .target = u"C:\\Program Files\\WindowsApps\\"
                      u"Microsoft.DesktopAppInstaller_1.29.280.0_x64__8wekyb3d8bbwe\\winget.exe"_s,
            .appType = u"0"_s};
}

QString SimMachine::wingetAliasPath() const
{
    return QDir::toNativeSeparators(
        m_dir.filePath(u"AppData/Local/Microsoft/WindowsApps/winget.exe"_s));
}

void SimMachine::placeWingetAlias(const QByteArray &reparseBuffer)
{
    // Removes the old alias first, because QFile::link and QFile::copy both fail when the target
    // already exists.
    removeWingetAlias();
    // Plants the simulator's winget in the alias's folder. The reparse bytes then go to the side
    // file that simulatedReparseFile names for that path.
    const QString alias = plantWinget(QFileInfo(wingetAliasPath()).absolutePath());
    QFile data(simulatedReparseFile(alias));
    // A short write is as fatal as a failed open, so a test never runs against a partial alias.
    if (!data.open(QIODevice::WriteOnly) || data.write(reparseBuffer) != reparseBuffer.size())
        qFatal("cannot write the alias's reparse data");
}

void SimMachine::removeWingetAlias()
{
    // QFile::remove simply returns false for a file that is not there, so this also works when no
    // alias exists.
    QFile::remove(wingetAliasPath());
    QFile::remove(simulatedReparseFile(wingetAliasPath()));
}

QString SimMachine::plantWinget(const QString &folder) const
{
    QDir().mkpath(folder);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(u"winget.exe"_s));
    // As the build places the simulator's programs: a link, or a copy where links are refused.
#ifdef Q_OS_WIN
    const bool placed = QFile::copy(simBin() + u"/winget.exe"_s, path);
#else
    // A symbolic link to winsim under the name winget.exe; on Windows the simulator's winget.exe
    // is copied instead.
    const bool placed = QFile::link(simBin() + u"/winsim"_s, path);
#endif
    if (!placed)
        qFatal("cannot place winget.exe in %s", qPrintable(folder));
    return path;
}

void SimMachine::setEnv(const char *name, const std::optional<QString> &value)
{
    // Only the first call for a name records the original value, so setting PATH twice still
    // restores the value from before both calls.
    if (!m_savedEnv.contains(name)) {
        // Keeps "unset" apart from "set but empty", so the destructor can unset rather than write
        // an empty value.
        m_savedEnv[name] = qEnvironmentVariableIsSet(name)
                               ? std::optional<QByteArray>(qgetenv(name))
                               : std::nullopt;
    }
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

} // namespace tolvane::test
