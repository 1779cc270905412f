#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace winsim {

// The simulated Windows machine: one JSON file named by TOLVANE_SIM_STATE (schema in
// sim/README.md). Several simulated programs may run at once (two winget runs of one scan),
// so every read-modify-write holds an exclusive lock on "<file>.lock".
class Machine
{
public:
    // Reads the file; a missing variable or file gives an empty machine.
    static Machine load();

    const QJsonObject &data() const { return m_data; }
    QString stateFile() const { return m_stateFile; }

    // Applies `change` to the newest contents of the file under the lock, writes the file
    // and keeps the result. Use it for anything that changes the machine.
    void update(const std::function<void(QJsonObject &)> &change);

    // Whether this simulated program runs with administrator rights: the machine's user is
    // elevated ("elevated") and this process was not started with the desktop user's own,
    // unelevated token. On Windows the token tells; elsewhere the process layer's mark in the
    // environment stands for it (app/platform/desktop_user_run.h).
    bool runsElevated() const;

    // Appends {"tool","args","cwd","elevated","program"} to "calls" (under the lock).
    void recordCall(const QString &tool, const QStringList &args);

    // The folder that stands for the machine's drives: "C:\Program Files\x" lives at
    // "<root>/C/Program Files/x". It is the folder of the state file plus "drive".
    QString driveRoot() const;
    // A text of the machine file (a path, a command line) as the programs here must see it:
    // every drive path "X:\a\b" becomes "<root>/X/a/b". A text that names no drive path comes
    // back unchanged; one that does has all its backslashes turned into slashes (paths are the
    // only place the machine's texts use them).
    QString hostText(const QString &windowsText) const;
    // The other way round, for programs that were started from a host path.
    QString windowsPath(const QString &hostPath) const;
    // Whether the file or folder at this host path exists, the file itself: QFileInfo would
    // take a ".lnk" on Windows for a shortcut and answer for its target (the drive's shortcuts
    // are empty files).
    static bool exists(const QString &hostPath);

    // The packages of the machine file, and the index of the one with this id (any case), or -1.
    QJsonArray packages() const { return m_data.value(u"packages").toArray(); }
    static qsizetype indexOf(const QJsonArray &packages, const QString &id);

private:
    // Makes the drive match the machine: every file and folder that an installed package lists
    // under "files" exists (executables as links to winsim, so that starting them runs the
    // simulator); those of packages that are not installed are gone.
    void syncDrive() const;
    // Removes a file of the drive, also that of a running program (the uninstaller itself).
    void removeFile(const QString &hostPath) const;

    QString m_stateFile;
    QJsonObject m_data;
};

} // namespace winsim
