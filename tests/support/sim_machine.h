#pragma once

#include "winget/app_exec_alias.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace tolvane::test {

// A simulated Windows machine for one test: a private folder with the machine file, the
// exit-code side channel and the machine's drive, and the environment that makes the
// programs Tolvane starts (winget, powershell, …) the simulator's. The environment is put
// back when the object goes away.
class SimMachine
{
public:
    // `machine` is the machine file's content (see sim/README.md).
    explicit SimMachine(const QJsonObject &machine = {});
    // The machine file at `path` (relative to the source tree's sim/machines, or absolute).
    static SimMachine fromFile(const QString &path);
    ~SimMachine();
    SimMachine(const SimMachine &) = delete;
    SimMachine &operator=(const SimMachine &) = delete;

    QString folder() const { return m_dir.path(); }
    QString stateFile() const;
    QString driveRoot() const; // where "C:\…" of the machine lives
    QString simBin() const;    // the folder with winsim under all its names

    // The machine file as it is now (the simulator changes it).
    QJsonObject state() const;
    void setState(const QJsonObject &machine);
    // What the simulated programs were called with, oldest first: {"tool","args","cwd",
    // "elevated"}.
    QJsonArray calls() const;
    void clearCalls();

    // From now on programs are found only in `folder`, by bare name on PATH and as system
    // tools: one missing there cannot be started.
    void findProgramsOnlyIn(const QString &folder);

    // The App Installer's execution alias of winget, as the constructor places it in
    // LOCALAPPDATA (<folder>/AppData/Local): the simulator's winget, with the App Installer's
    // reparse data (sim/README.md, "winget's execution alias"). Tests change it to see it
    // refused, or remove it.
    static AppExecAlias appInstallerAlias();
    QString wingetAliasPath() const;
    void placeWingetAlias(const QByteArray &reparseBuffer = appExecAliasBytes(appInstallerAlias()));
    void removeWingetAlias();
    // A copy of the simulator's winget as winget.exe in `folder`, as someone could plant one
    // (in the current folder, on PATH); its calls are recorded with its path as "program".
    QString plantWinget(const QString &folder) const;

    // Sets an environment variable for the life of this object (nullopt unsets it).
    void setEnv(const char *name, const std::optional<QString> &value);

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_savedEnv;
};

} // namespace tolvane::test
