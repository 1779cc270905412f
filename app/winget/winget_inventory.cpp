// The installed-package inventory: `winget export` and `winget list`, and the one-id check.
#include "winget/winget.h"

#include "platform/paths.h"
#include "platform/process_runner.h"
#include "winget/export_file.h"
#include "winget/table_parser.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kNoApplicationsFound = 0x8A150014u;

// Scans may overlap, even within one millisecond and from two processes: the name carries the
// millisecond, a counter of this process and a random part.
QString exportFileName()
{
    static QAtomicInteger<quint32> counter;
    const QString unique = QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_'
                           + QString::number(counter.fetchAndAddRelaxed(1)) + u'_'
                           + QString::number(QRandomGenerator::system()->generate(), 16);
    return joinPath(QDir::tempPath(), u"tolvane_export_"_s + unique + u".json"_s);
}

// Removes the file when the scan is done with it, whatever happened.
class RemoveOnExit
{
public:
    explicit RemoveOnExit(QString file)
        : m_file(std::move(file))
    {
    }
    ~RemoveOnExit() { QFile::remove(m_file); }
    RemoveOnExit(const RemoveOnExit &) = delete;
    RemoveOnExit &operator=(const RemoveOnExit &) = delete;

private:
    QString m_file;
};

// Adds the list table's ids, versions and names to `info`: ids after those it has, a version or
// a name only where it has none (the first non-empty one).
void readList(const Table &table, InstalledInfo &info)
{
    info.idSet.reserve(info.idSet.size() + table.size());
    info.versions.reserve(info.versions.size() + table.size());
    info.names.reserve(info.names.size() + table.size());
    for (const QStringList &row : table) {
        if (row.size() < 2 || row.at(1).isEmpty())
            continue;
        const QString key = row.at(1).toLower();
        info.addId(key);
        // No value stored is empty, so an empty slot is a new one: one lookup each.
        if (row.size() >= 3 && !row.at(2).isEmpty()) {
            QString &version = info.versions[key];
            if (version.isEmpty())
                version = row.at(2);
        }
        if (!row.at(0).isEmpty()) {
            QString &name = info.names[key];
            if (name.isEmpty())
                name = row.at(0);
        }
    }
}

// Adds what the list table shows to what the export file gave: ids after the export's, a
// version only where the export had none, the names.
void addListed(InstalledInfo listed, InstalledInfo &info)
{
    for (const QString &id : std::as_const(listed.ids))
        info.addId(id);
    for (auto it = listed.versions.cbegin(); it != listed.versions.cend(); ++it) {
        QString &version = info.versions[it.key()];
        if (version.isEmpty())
            version = it.value();
    }
    if (info.names.isEmpty()) {
        info.names = std::move(listed.names);
        return;
    }
    for (auto it = listed.names.cbegin(); it != listed.names.cend(); ++it) {
        QString &name = info.names[it.key()];
        if (name.isEmpty())
            name = it.value();
    }
}

// Each output is read as soon as its run has ended, while the other run may still be going. The
// export file's packages come first: a list table that is there before them is read on its own
// and added after them.
QCoro::Task<> readExportAfter(QCoro::Task<RunResult> run, QString file, InstalledInfo *info,
                              bool *exportRead)
{
    co_await std::move(run);
    readExportFile(file, *info);
    *exportRead = true;
}

QCoro::Task<std::optional<InstalledInfo>> readListAfter(QCoro::Task<RunResult> run,
                                                        InstalledInfo *info, const bool *exportRead)
{
    const RunResult result = co_await std::move(run);
    const Table table = parseTable(result.stdOut);
    if (*exportRead) {
        readList(table, *info);
        co_return std::nullopt;
    }
    InstalledInfo listed;
    readList(table, listed);
    co_return listed;
}

} // namespace

QCoro::Task<RunResult> Winget::runOrEmpty(QStringList arguments)
{
    try {
        co_return co_await run(std::move(arguments));
    } catch (const ProcessStartError &) {
        co_return RunResult{.exitCode = 1};
    }
}

QCoro::Task<InstalledInfo> Winget::installed()
{
    const QString file = exportFileName();
    const RemoveOnExit removeFile(file);
    const QStringList exportArgs = {u"export"_s,
                                    u"-o"_s,
                                    file,
                                    u"--include-versions"_s,
                                    u"--accept-source-agreements"_s,
                                    u"--disable-interactivity"_s};
    const QStringList listArgs
        = {u"list"_s, u"--accept-source-agreements"_s, u"--disable-interactivity"_s};
    // Both runs are in flight together; tasks start at once.
    InstalledInfo info;
    bool exportRead = false;
    QCoro::Task<> exportDone = readExportAfter(runOrEmpty(exportArgs), file, &info, &exportRead);
    QCoro::Task<std::optional<InstalledInfo>> listDone
        = readListAfter(runOrEmpty(listArgs), &info, &exportRead);
    co_await std::move(exportDone);
    std::optional<InstalledInfo> listed = co_await std::move(listDone);
    if (listed)
        addListed(std::move(*listed), info);
    for (InstalledPkg &package : info.packages) {
        const QString name = info.names.value(package.id.toLower());
        if (!name.isEmpty())
            package.name = name;
    }
    co_return info;
}

QCoro::Task<Presence> Winget::presence(QString id)
{
    const QStringList arguments = {u"list"_s,
                                   u"--id"_s,
                                   id,
                                   u"-e"_s,
                                   u"--accept-source-agreements"_s,
                                   u"--disable-interactivity"_s};
    RunResult result;
    try {
        // At the limit the child is killed, not left running.
        result = co_await runCaptured(requirePath(), arguments, m_timings.installedCheckLimit);
    } catch (const ProcessStartError &) {
        co_return Presence::Unknown;
    }
    if (quint32(result.exitCode) == kNoApplicationsFound)
        co_return Presence::Absent;
    if (result.exitCode != 0)
        co_return Presence::Unknown;
    const Table table = parseTable(result.stdOut);
    if (table.isEmpty())
        co_return Presence::Unknown;
    const QString wanted = id.toLower();
    for (const QStringList &row : table) {
        if (row.size() >= 2 && row.at(1).toLower() == wanted)
            co_return Presence::Installed;
    }
    co_return Presence::Absent;
}

QCoro::Task<bool> Winget::isInstalled(QString id)
{
    co_return co_await presence(std::move(id)) == Presence::Installed;
}

} // namespace tolvane
