#include "state/app_state.h"

#include "platform/paths.h"
#include "platform/platform_log.h"
#include "platform/protected_file.h"
#include "state/install_texts.h"
#include "state/list_file_saver.h"
#include "state/printable_line.h"
#include "state/texts.h"
#include "uninstaller/elevation.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr qsizetype kLogLinesLimit = 3000;
constexpr qsizetype kLogLinesTrim = 500;

} // namespace

AppState::AppState(Timings timings, QObject *parent)
    : QObject(parent)
    , winget(timings)
    , launchCache([limit = timings.scriptLimit] { return loadInventory(limit); })
    , installed(*this)
    , queue(*this)
    , m_saver(std::make_unique<ListFileSaver>())
{
    connect(m_saver.get(), &ListFileSaver::finished, this,
            [this](quint64, const std::optional<QString> &error) {
                if (error) {
                    noteSaveFailure(*error);
                } else if (saveError) {
                    saveError.reset();
                    announce();
                }
            });
    // The platform layer's notes go to the log of the newest state (there is one in the
    // program); a state that goes takes the sink with it.
    setPlatformLogSink([this](const QString &line) { log(line); });
}

AppState::~AppState()
{
    setPlatformLogSink(nullptr);
}

AppState &state()
{
    static AppState *const instance = new AppState(); // lives until the process ends
    return *instance;
}

QString AppState::dataFolderFromEnvironment()
{
    // In the platform's own separators throughout: Qt gives the current folder with "/", and
    // the folder is joined with the platform's separator.
    const QString base = QDir::toNativeSeparators(qEnvironmentVariableIsSet("APPDATA")
                                                      ? qEnvironmentVariable("APPDATA")
                                                      : QDir::currentPath());
    return joinPath(joinPath(base, u"Brimcote"_s), u"Tolvane"_s);
}

void AppState::setDataFolder(const QString &folder)
{
    if (!dataDir.isEmpty())
        throw std::logic_error("the data folder is set already");
    dataDir = folder;
    listFile = joinPath(folder, u"apps.json"_s);
    logFile = joinPath(folder, u"install-log.txt"_s);
    if (confirmations.keyFolder.isEmpty())
        confirmations.keyFolder = protectedFolder(folder);
}

void AppState::reportStartupFailure(const QString &error)
{
    log(texts::startupFailed + error);
    startupError = error;
    announce();
}

QCoro::Task<> AppState::init()
{
    // Each step is guarded on its own: a failure is logged and shown, and the steps that do not
    // need its result still run (a missing data folder still lets the list load from the
    // catalog and the package manager be located).
    // A scan of a process killed mid-way leaves its export file behind: swept at every start.
    removeStaleExportFiles();
    const QString folder = dataFolderFromEnvironment();
    if (!QDir().mkpath(folder))
        reportStartupFailure(u"the data folder cannot be created: "_s + folder);
    try {
        setDataFolder(folder);
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
    if (!takeListLock() && stopWhenListHeld) {
        initializing = false;
        announce();
        co_return;
    }
    try {
        co_await load();
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
    if (!dataDir.isEmpty() && !listHolder)
        noteInterruptedRun();
    announce();

    try {
        elevated = co_await isElevated(winget.timings().elevationProbeLimit);
        log(elevated ? texts::elevated : texts::notElevated);
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
    try {
        wingetFound = co_await winget.locate();
        initializing = false;
        log(wingetFound ? texts::wingetFound.arg(winget.path().value_or(QString()),
                                                 winget.version().value_or(QString()))
                        : texts::wingetMissing);
        announce();
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
    co_await installed.refresh(); // does nothing without winget; never throws

    // A failed step must not leave the window waiting for a start-up that has ended.
    if (startupError)
        initializing = false;
    announce();
}

bool AppState::takeListLock()
{
    if (dataDir.isEmpty())
        return true; // no list to guard; saves fail on their own
    m_listLock = std::make_unique<QLockFile>(joinPath(dataDir, u"tolvane.lock"_s));
    // Held for the process's life: never stale by age, only when its holder is gone.
    m_listLock->setStaleLockTime(0);
    if (m_listLock->tryLock(0))
        return true;
    if (m_listLock->error() != QLockFile::LockFailedError)
        return true; // no lock can be made here (no folder): the saves say what is wrong
    qint64 pid = 0;
    QString host;
    QString program;
    m_listLock->getLockInfo(&pid, &host, &program);
    listHolder
        = u"%1 %2 on %3"_s.arg(program.isEmpty() ? u"process"_s : program).arg(pid).arg(host);
    m_listLock.reset();
    refuseSaves(texts::listHeld.arg(*listHolder, listFile));
    return false;
}

QString AppState::formatLogLine(const QDateTime &localTime, const QString &message)
{
    return u'[' + localTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"] "_s + message;
}

const QString &AppState::logStamp()
{
    // Reading the local time looks at the system's time-zone file each time, and a streamed
    // install logs up to a thousand lines a second: the stamp is worked out once a second
    // (offsets change only on whole seconds).
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != m_logStampSecond) {
        m_logStampSecond = second;
        m_logStamp = formatLogLine(QDateTime::fromSecsSinceEpoch(second), QString());
    }
    return m_logStamp;
}

void AppState::log(const QString &message)
{
    // Made printable whole, so that printing a logged line again (tolvanectl) leaves it as it is.
    const QString line = printableLine(logStamp() + message);
    logLines.append(line);
    if (logLines.size() > kLogLinesLimit)
        logLines.remove(0, kLogLinesTrim);
    if (!logFile.isEmpty()) {
        m_unwrittenLog += (line + u'\n').toUtf8();
        writeWaitingLog();
    }
    Q_EMIT logged(line);
}

void AppState::writeWaitingLog()
{
    // Kept open while lines stream (opening the file per line made 1 MB of output take
    // seconds) and unbuffered, so that every line reaches the system as it happens and a write
    // says how far it got: a line cut by a full disk keeps its rest waiting, and nothing is
    // written twice. Its size is read once when it opens and then counted, not asked of the
    // system per line.
    if (!m_logFile || m_logFile->fileName() != logFile) {
        m_logFile = std::make_unique<QFile>(logFile);
        if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return noteLogFileFailure();
        m_logFileSize = m_logFile->size();
    }
    if (m_droppedLogLines > 0) {
        // Where the dropped lines were, before those that follow them: tried alone, so that a
        // failure keeps only the count; a part that got through leaves its rest waiting.
        const QByteArray note
            = (logStamp() + texts::logLinesDropped.arg(m_droppedLogLines) + u'\n').toUtf8();
        const qint64 written = m_logFile->write(note);
        if (written <= 0)
            return noteLogFileFailure();
        m_unwrittenLog.prepend(note.sliced(written));
        m_logFileSize += written;
        m_droppedLogLines = 0;
    }
    while (!m_unwrittenLog.isEmpty()) {
        const qint64 written = m_logFile->write(m_unwrittenLog);
        if (written <= 0)
            return noteLogFileFailure();
        m_unwrittenLog.remove(0, written);
        m_logFileSize += written;
    }
    if (logFileError) {
        logFileError.reset();
        announce();
    }
    if (m_logFileSize >= logFileLimit)
        rollLogOver();
}

void AppState::noteLogFileFailure()
{
    // Closed before anyone hears of it; the next line opens it again.
    const QString error = m_logFile->errorString();
    m_logFile.reset();
    // Beyond the limit the oldest whole lines go, counted; the file says so once it takes lines
    // again.
    while (m_unwrittenLog.size() > logFileLimit) {
        const qsizetype end = m_unwrittenLog.indexOf('\n');
        m_unwrittenLog.remove(0, end < 0 ? m_unwrittenLog.size() : end + 1);
        ++m_droppedLogLines;
    }
    if (logFileError)
        return;
    logFileError = logFile + u": "_s + error;
    Q_EMIT logFileFailed(*logFileError);
    announce();
}

void AppState::rollLogOver()
{
    // The full file becomes the newer kept one, that one the older (replacing the one before),
    // and the next line starts a new file. Closed first: Windows renames no open file.
    m_logFile.reset();
    QFile::remove(rolledLogFile(2));
    QFile::rename(rolledLogFile(1), rolledLogFile(2));
    QFile::rename(logFile, rolledLogFile(1));
}

QString AppState::rolledLogFile(int generation) const
{
    return joinPath(dataDir, u"install-log.%1.txt"_s.arg(generation));
}

void AppState::releaseListLock()
{
    m_listLock.reset(); // QLockFile removes the file it holds
}

} // namespace tolvane
