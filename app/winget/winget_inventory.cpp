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
// arrive before them wait for them.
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
    qsizetype m_read = 0; // rows already in m_info
    bool m_exportRead = false;
};

// The failure of a run that ended with `exitCode`, or none for an answer. "No installed package
// found" is an answer.
std::optional<QString> runFailure(const QString &command, qint64 exitCode, bool crashed)
{
    if (crashed)
        return u"winget "_s + command + u" crashed"_s;
    if (exitCode == kExitTimedOut)
        return u"winget "_s + command + u" timed out"_s;
    if (exitCode == kExitStartFailed)
        return u"winget "_s + command + u" could not start"_s;
    if (exitCode == 0 || quint32(exitCode) == kNoApplicationsFound)
        return std::nullopt;
    return u"winget "_s + command + u" ended with exit code 0x"_s
           + QString::number(quint32(exitCode), 16).toUpper();
}

QCoro::Task<> readExportAfter(QCoro::Task<RunResult> run, QString file, InstalledInfo &info,
                              ListReading &listed, std::optional<QString> &failure)
{
    const RunResult result = co_await std::move(run);
    failure = runFailure(u"export"_s, result.exitCode, false);
    readExportFile(file, info);
    // The list table shows the export file's packages and more (programs that no source knows,
    // ids cut short): room for as many again spares its rows a rehash.
    const qsizetype room = 2 * info.idSet.size();
    info.idSet.reserve(room);
    info.versions.reserve(room);
    info.names.reserve(room);
    listed.exportRead();
}

// A list run that cannot start counts as one without output, and as a failure.
QCoro::Task<> runList(QString program, QStringList arguments, ListReading &listed,
                      std::optional<QString> &failure)
{
    // A named run, not a temporary inside the co_await: GCC 12 freed that one twice.
    ProcessRun run{.program = std::move(program),
                   .arguments = std::move(arguments),
                   .onStdOut = [&listed](const QString &output) {
                       listed.add(output);
                   }};
    try {
        const ProcessOutcome outcome = co_await runProcess(std::move(run));
        failure = runFailure(u"list"_s, outcome.exitCode, outcome.crashed);
    } catch (const ProcessStartError &error) {
        failure = QString::fromUtf8(error.what());
    }
    listed.finish();
}

} // namespace

void removeUnfinishedExportFiles()
{
    for (const QString &file : std::as_const(unfinishedExportFiles()))
        QFile::remove(file);
}

QCoro::Task<RunResult> Winget::runOrEmpty(QStringList arguments)
{
    try {
        co_return co_await run(std::move(arguments));
    } catch (const ProcessStartError &) {
        co_return RunResult{.exitCode = kExitStartFailed};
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
    InstalledInfo info;
    ListReading listed(info, file);
    std::optional<QString> exportFailure;
    std::optional<QString> listFailure;
    QCoro::Task<> exportDone
        = readExportAfter(runOrEmpty(exportArgs), file, info, listed, exportFailure);
    QCoro::Task<> listDone = runList(requirePath(), listArgs, listed, listFailure);
    co_await std::move(exportDone);
    co_await std::move(listDone);
    for (const std::optional<QString> &failure : {exportFailure, listFailure}) {
        if (failure)
            info.failures.append(*failure);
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
