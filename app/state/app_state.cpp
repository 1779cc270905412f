#include "state/app_state.h"

#include "platform/paths.h"
#include "state/install_texts.h"
#include "state/list_file_saver.h"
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
    , m_saver(std::make_unique<ListFileSaver>())
{
    connect(m_saver.get(), &ListFileSaver::finished, this,
            [this](quint64, const std::optional<QString> &error) {
                if (error)
                    log(texts::saveFailed + *error);
            });
}

AppState::~AppState() = default;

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
    const QString folder = dataFolderFromEnvironment();
    if (!QDir().mkpath(folder))
        reportStartupFailure(u"the data folder cannot be created: "_s + folder);
    try {
        setDataFolder(folder);
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
    try {
        co_await load();
    } catch (const std::exception &error) {
        reportStartupFailure(QString::fromUtf8(error.what()));
    }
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
    co_await refreshInstalled(); // does nothing without winget; never throws

    // A failed step must not leave the window waiting for a start-up that has ended.
    if (startupError)
        initializing = false;
    announce();
}

QString AppState::formatLogLine(const QDateTime &localTime, const QString &message)
{
    return u'[' + localTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"] "_s + message;
}

void AppState::log(const QString &message)
{
    const QString line = formatLogLine(QDateTime::currentDateTime(), message);
    logLines.append(line);
    if (logLines.size() > kLogLinesLimit)
        logLines.remove(0, kLogLinesTrim);
    if (!logFile.isEmpty()) {
        // Opened and closed per line so that every line is on disk as it happens; a file that
        // cannot be written loses the line, which stays in logLines.
        QFile file(logFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write((line + u'\n').toUtf8());
    }
    Q_EMIT logged(line);
}

bool AppState::copyListFile(const QString &target) const
{
    QFile::remove(target);
    return QFile::copy(listFile, target);
}

} // namespace tolvane
