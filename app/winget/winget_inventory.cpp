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

// Makes room in `info` for `count` more ids, so that adding them does not rehash.
void reserveRoom(InstalledInfo &info, qsizetype count)
{
    info.idSet.reserve(info.idSet.size() + count);
    info.versions.reserve(info.versions.size() + count);
    info.names.reserve(info.names.size() + count);
}

// Adds the list table's ids, versions and names to `info`: ids after those it has, a version or
// a name only where it has none (the first non-empty one).
void readList(const Table &table, InstalledInfo &info)
{
    reserveRoom(info, table.size());
    IdKeys keys;
    for (const QStringList &row : table) {
        if (row.size() < 2 || row.at(1).isEmpty())
            continue;
        const QString &key = keys.keyOf(row.at(1));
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

// Each output is read as soon as its run has ended, while the other run may still be going. The
// export file's packages come first: a list table that is there before them waits for them.
QCoro::Task<> readExportAfter(QCoro::Task<RunResult> run, QString file, InstalledInfo *info,
                              bool *exportRead)
{
    co_await std::move(run);
    readExportFile(file, *info);
    // The list table shows the export file's packages and more (programs that no source knows,
    // ids cut short). Room for as many again, made now while the list run goes on, spares the
    // end of the scan a rehash.
    reserveRoom(*info, info->idSet.size());
    *exportRead = true;
}

// The table, when it is left to be read after the export file.
QCoro::Task<std::optional<Table>> readListAfter(QCoro::Task<RunResult> run, InstalledInfo *info,
                                                const bool *exportRead)
{
    const RunResult result = co_await std::move(run);
    Table table = parseTable(result.stdOut);
    if (!*exportRead)
        co_return table;
    readList(table, *info);
    co_return std::nullopt;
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
    QCoro::Task<std::optional<Table>> listDone
        = readListAfter(runOrEmpty(listArgs), &info, &exportRead);
    co_await std::move(exportDone);
    if (const std::optional<Table> table = co_await std::move(listDone))
        readList(*table, info);
    IdKeys keys;
    for (InstalledPkg &package : info.packages) {
        const auto name = info.names.constFind(keys.keyOf(package.id));
        if (name != info.names.constEnd())
            package.name = *name;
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
