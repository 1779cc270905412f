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
#include <QSet>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kNoApplicationsFound = 0x8A150014u;

const QString kExportFilePrefix = u"tolvane_export_"_s;

// Scans may overlap, even within one millisecond and from two processes: the name carries the
// millisecond, a counter of this process and a random part.
QString exportFileName()
{
    static QAtomicInteger<quint32> counter;
    const QString unique = QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_'
                           + QString::number(counter.fetchAndAddRelaxed(1)) + u'_'
                           + QString::number(QRandomGenerator::system()->generate(), 16);
    return joinPath(QDir::tempPath(), kExportFilePrefix + unique + u".json"_s);
}

// The export files of the scans now running (UI thread only).
QSet<QString> &unfinishedExportFiles()
{
    static QSet<QString> files;
    return files;
}

// Removes the file when the scan is done with it, whatever happened; until then
// removeUnfinishedExportFiles knows it.
class RemoveOnExit
{
public:
    explicit RemoveOnExit(QString file)
        : m_file(std::move(file))
    {
        unfinishedExportFiles().insert(m_file);
    }
    ~RemoveOnExit()
    {
        QFile::remove(m_file);
        unfinishedExportFiles().remove(m_file);
    }
    RemoveOnExit(const RemoveOnExit &) = delete;
    RemoveOnExit &operator=(const RemoveOnExit &) = delete;

private:
    QString m_file;
};

// Adds the rows of the list table from `from` on to `info`: ids after those it has, a version or
// a name only where it has none (the first non-empty one).
void readList(const Table &table, qsizetype from, InstalledInfo &info)
{
    IdKeys keys;
    for (qsizetype i = from; i < table.size(); ++i) {
        const QStringList &row = table.at(i);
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

// The list table, read into the scan row by row as the list run's output arrives: the scan's
// end then waits for little more than the run. The export file's packages come first; rows that
// arrive before them wait for them. Output beyond kCaptureLimit characters is dropped unread, as
// a captured run drops it: the table is then cut, and the scan must not take it as an answer.
class ListReading
{
public:
    ListReading(InstalledInfo &info, QString exportFile)
        : m_info(info)
        , m_exportFile(std::move(exportFile))
    {
    }

    void add(const QString &output)
    {
        if (m_cut)
            return;
        if (output.size() > kCaptureLimit - m_received) {
            m_cut = true;
            return;
        }
        m_received += output.size();
        m_table.add(output);
        readArrived();
    }
    void finish()
    {
        if (!m_table.finish() && m_read > 0) {
            // The rows read so far were cut wrongly: the scan starts again from the export file.
            m_info = InstalledInfo();
            readExportFile(m_exportFile, m_info);
            m_read = 0;
        }
        readArrived();
    }
    void exportRead()
    {
        m_exportRead = true;
        readArrived();
    }
    bool cut() const { return m_cut; }

private:
    void readArrived()
    {
        if (!m_exportRead || m_read == m_table.rows().size())
            return;
        readList(m_table.rows(), m_read, m_info);
        m_read = m_table.rows().size();
    }

    InstalledInfo &m_info;
    const QString m_exportFile;
    TableReader m_table;
    qsizetype m_read = 0;     // rows already in m_info
    qsizetype m_received = 0; // characters of output taken
    bool m_exportRead = false;
    bool m_cut = false; // output beyond the limit was dropped
};

// The failure of a run, or none for an answer. "No installed package found" is an answer.
std::optional<QString> runFailure(const QString &what, const RunResult &result,
                                  std::chrono::milliseconds limit)
{
    if (!result.finished())
        return runFailureText(what, result, limit);
    const auto code = quint32(result.exitCode);
    if (code == 0 || code == kNoApplicationsFound)
        return std::nullopt;
    return u"%1 ended with exit code 0x%2"_s.arg(what, QString::number(code, 16).toUpper());
}

// Each completes with how its run ended.
QCoro::Task<RunResult> readExportAfter(QCoro::Task<RunResult> run, QString file,
                                       InstalledInfo &info, ListReading &listed)
{
    RunResult result = co_await std::move(run);
    readExportFile(file, info);
    // The list table shows the export file's packages and more (programs that no source knows,
    // ids cut short): room for as many again spares its rows a rehash.
    const qsizetype room = 2 * info.idSet.size();
    info.idSet.reserve(room);
    info.versions.reserve(room);
    info.names.reserve(room);
    listed.exportRead();
    co_return result;
}

QCoro::Task<RunResult> runList(CommandLine command, std::chrono::milliseconds limit,
                               ListReading &listed)
{
    // Named options, not a temporary inside the co_await: GCC 12 freed that one twice.
    RunOptions options{.output = OutputMode::Streamed,
                       .onStdOut = [&listed](const QString &output) {
                           listed.add(output);
                       }};
    RunResult result = co_await runProcess(std::move(command), limit, std::move(options));
    listed.finish();
    co_return result;
}

} // namespace

void removeUnfinishedExportFiles()
{
    for (const QString &file : std::as_const(unfinishedExportFiles()))
        QFile::remove(file);
}

void removeStaleExportFiles()
{
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleExportAge.count());
    const QFileInfoList files
        = QDir(QDir::tempPath()).entryInfoList({kExportFilePrefix + u"*.json"_s}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (file.lastModified() < staleBefore) // instants, whatever their zones
            QFile::remove(file.filePath());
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
    // Both runs are in flight together; tasks start at once. Each output is read as it comes.
    const std::chrono::milliseconds limit = m_timings.installedScanLimit;
    InstalledInfo info;
    ListReading listed(info, file);
    QCoro::Task<RunResult> exportDone = readExportAfter(run(exportArgs, limit), file, info, listed);
    QCoro::Task<RunResult> listDone
        = runList(CommandLine{.program = requirePath(), .arguments = listArgs}, limit, listed);
    const RunResult exported = co_await std::move(exportDone);
    const RunResult list = co_await std::move(listDone);
    for (const auto &failure : {runFailure(u"winget export"_s, exported, limit),
                                runFailure(u"winget list"_s, list, limit)}) {
        if (failure)
            info.failures.append(*failure);
    }
    if (listed.cut()) {
        info.failures.append(
            u"winget list printed more than %1 characters; its table was cut"_s.arg(kCaptureLimit));
    }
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
    co_return (co_await listing(std::move(id))).presence;
}

QCoro::Task<Listing> Winget::listing(QString id)
{
    const QStringList arguments = {u"list"_s,
                                   u"--id"_s,
                                   id,
                                   u"-e"_s,
                                   u"--accept-source-agreements"_s,
                                   u"--disable-interactivity"_s};
    // At the limit the child is killed, not left running.
    const RunResult result = co_await run(arguments, m_timings.installedCheckLimit);
    if (!result.finished())
        co_return Listing{};
    if (quint32(result.exitCode) == kNoApplicationsFound)
        co_return Listing{.presence = Presence::Absent};
    if (result.exitCode != 0)
        co_return Listing{};
    const Table table = parseTable(result.stdOut);
    if (table.isEmpty())
        co_return Listing{};
    const QString wanted = id.toLower();
    for (const QStringList &row : table) {
        if (row.size() < 2 || row.at(1).toLower() != wanted)
            continue;
        Listing found{.presence = Presence::Installed};
        if (row.size() >= 3 && !row.at(2).isEmpty())
            found.version = row.at(2);
        co_return found;
    }
    co_return Listing{.presence = Presence::Absent};
}

QCoro::Task<std::optional<QString>> Winget::installedName(QString id)
{
    const QStringList arguments{u"list"_s,
                                u"--id"_s,
                                id,
                                u"-e"_s,
                                u"--disable-interactivity"_s,
                                u"--accept-source-agreements"_s};
    const RunResult result = co_await run(arguments, m_timings.installedCheckLimit);
    if (!result.finished())
        co_return std::nullopt;
    for (const QStringList &row : parseTable(result.stdOut)) {
        if (row.size() >= 2 && row.at(1).compare(id, Qt::CaseInsensitive) == 0)
            co_return row.at(0);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> Winget::isInstalled(QString id)
{
    co_return co_await presence(std::move(id)) == Presence::Installed;
}

} // namespace tolvane
