#include "machine.h"

#include "platform/desktop_user_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <filesystem>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

QJsonObject readObject(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(in.readAll()).object();
}

// An exclusive lock on the machine file, held for the lifetime of the object: a lock file
// beside it, which works alike on every platform. A lock left by a simulated program that was
// killed holding it is taken over once its process is gone.
class FileLock
{
public:
    explicit FileLock(const QString &stateFile)
        : m_lock(stateFile + u".lock"_s)
    {
        m_lock.setStaleLockTime(0); // stale only when its owner is gone
        m_lock.lock();
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    QLockFile m_lock;
};

// The simulated machine's executables all are winsim: a link to it where the file system has
// them, a copy where it refuses them (Windows).
void placeExecutable(const QString &self, const QString &path)
{
#ifdef Q_OS_WIN
    QFile::copy(self, path);
#else
    QFile::link(self, path);
#endif
}

} // namespace

Machine Machine::load()
{
    Machine machine;
    machine.m_stateFile = qEnvironmentVariable("TOLVANE_SIM_STATE");
    if (!machine.m_stateFile.isEmpty()) {
        FileLock lock(machine.m_stateFile);
        machine.m_data = readObject(machine.m_stateFile);
        const QFileInfo stamp(machine.driveRoot() + u"/.synced"_s);
        if (!stamp.exists() || stamp.lastModified() < QFileInfo(machine.m_stateFile).lastModified())
            machine.syncDrive();
    }
    return machine;
}

void Machine::update(const std::function<void(QJsonObject &)> &change)
{
    if (m_stateFile.isEmpty()) {
        change(m_data);
        return;
    }
    FileLock lock(m_stateFile);
    m_data = readObject(m_stateFile);
    change(m_data);
    QSaveFile out(m_stateFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QJsonDocument(m_data).toJson(QJsonDocument::Indented));
        out.commit();
    }
    syncDrive();
}

bool Machine::runsElevated() const
{
    if (!m_data.value(u"elevated").toBool())
        return false;
    // With User Account Control off the desktop's shell, and so the desktop user's token,
    // is elevated too.
    if (m_data.value(u"desktopUserElevated").toBool())
        return true;
#ifdef Q_OS_WIN
    // The desktop user's own token is the filtered (limited) half of an administrator's pair.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
    CloseHandle(token);
    return !known || type != TokenElevationTypeLimited;
#else
    return qEnvironmentVariable(tolvane::kDesktopUserRunVariable) != u"1";
#endif
}

void Machine::recordCall(const QString &tool, const QStringList &args)
{
    const bool elevated = runsElevated();
    // The file as it was started, links not followed: which of the copies of a program ran.
    const QString program = QFileInfo(QCoreApplication::arguments().value(0)).absoluteFilePath();
    update([&](QJsonObject &data) {
        QJsonArray calls = data.value(u"calls").toArray();
        calls.append(QJsonObject{{u"tool"_s, tool},
                                 {u"args"_s, QJsonArray::fromStringList(args)},
                                 {u"cwd"_s, QDir::currentPath()},
                                 {u"elevated"_s, elevated},
                                 {u"program"_s, program}});
        data.insert(u"calls"_s, calls);
    });
}

qsizetype Machine::indexOf(const QJsonArray &packages, const QString &id)
{
    for (qsizetype i = 0; i < packages.size(); ++i) {
        if (packages.at(i).toObject().value(u"id").toString().compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Machine::syncDrive() const
{
    const QString self = QCoreApplication::applicationFilePath();
    for (const QJsonValue &value : packages()) {
        const QJsonObject package = value.toObject();
        const bool installed = package.contains(u"installed");
        for (const QJsonValue &entry : package.value(u"files").toArray()) {
            const QString windows = entry.toString();
            const QString host = hostText(windows);
            if (host == windows)
                continue; // not a drive path
            const bool isFolder = windows.endsWith(u'\\') || windows.endsWith(u'/');
            if (!installed) {
                if (!isFolder)
                    removeFile(host);
                continue;
            }
            if (isFolder) {
                QDir().mkpath(host);
                continue;
            }
            // A link to the simulator that exists though its target may not; not isSymLink, which
            // on Windows also takes every path ending in ".lnk" for a link.
            if (exists(host) || QFileInfo(host).isSymbolicLink())
                continue;
            QDir().mkpath(QFileInfo(host).absolutePath());
            if (host.endsWith(u".exe"_s, Qt::CaseInsensitive))
                placeExecutable(self, host);
            else
                QFile(host).open(QIODevice::WriteOnly);
        }
    }
    QDir().mkpath(driveRoot());
    QFile stamp(driveRoot() + u"/.synced"_s);
    if (stamp.open(QIODevice::WriteOnly))
        stamp.write("synced\n");
}

void Machine::removeFile(const QString &hostPath) const
{
    if (QFile::remove(hostPath) || !exists(hostPath))
        return;
#ifdef Q_OS_WIN
    // Windows refuses to delete the file of a running program, and the uninstaller removing
    // its package is one (the real ones run from a copy in the temporary folder for this).
    // Windows lets it be moved, though: out of the drive, into the machine's folder.
    const QString removed = QFileInfo(m_stateFile).absolutePath() + u"/removed"_s;
    QDir().mkpath(removed);
    QFile::rename(hostPath, removed + u'/' + QString::number(QCoreApplication::applicationPid())
                                + u'-' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-'
                                + QFileInfo(hostPath).fileName());
#endif
}

bool Machine::exists(const QString &hostPath)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(hostPath.toStdU16String()), error);
}

QString Machine::driveRoot() const
{
    return QFileInfo(m_stateFile).absolutePath() + u"/drive"_s;
}

QString Machine::hostText(const QString &windowsText) const
{
    static const QRegularExpression drive(uR"((?<![A-Za-z0-9])([A-Za-z]):[\\/])"_s);
    if (!windowsText.contains(drive))
        return windowsText;
    QString text = windowsText;
    text.replace(u'\\', u'/');
    static const QRegularExpression slashDrive(uR"((?<![A-Za-z0-9])([A-Za-z]):/)"_s);
    QString result;
    qsizetype last = 0;
    for (const auto &match : slashDrive.globalMatch(text)) {
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += driveRoot() + u'/' + match.captured(1).toUpper() + u'/';
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

QString Machine::windowsPath(const QString &hostPath) const
{
    const QString root = driveRoot() + u'/';
    const QString absolute = QFileInfo(hostPath).absoluteFilePath();
    if (!absolute.startsWith(root) || absolute.size() < root.size() + 1)
        return hostPath;
    QString rest = absolute.mid(root.size() + 2);
    rest.replace(u'/', u'\\');
    return absolute.at(root.size()) + u":\\"_s + rest;
}

} // namespace winsim
