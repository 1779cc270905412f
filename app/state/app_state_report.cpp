// AppState: the record of the last queue run and its hand-over report.
#include "state/app_state.h"

#include "platform/checked_file_write.h"
#include "platform/paths.h"
#include "state/handover_report.h"
#include "state/install_texts.h"
#include "state/texts.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tolvane {

// Returns nothing on success; otherwise returns the error text, counted through noteWriteFailure.
// The note that the earlier file was kept is added only when a file existed before the write.
std::optional<QString> AppState::writeDataFile(const QString &file, const QByteArray &bytes)
{
    const bool existed = QFileInfo::exists(file);
    const std::optional<FileWriteFailure> failed = writeWholeFile(file, bytes);
    if (!failed)
        return std::nullopt;
    return noteWriteFailure(file, failed->text() + (existed ? texts::earlierFileKept : QString()));
}

// Records the error with the file's path for display, but returns it without the path, since
// callers log the path themselves.
QString AppState::noteWriteFailure(const QString &file, const QString &error)
{
    ++failedWrites;
    writeError = file + u": "_s + error;
    return error;
}

QString AppState::runRecordFile() const
{
    return joinPath(dataDir, u"last-run.json"_s);
}

// error must point to a string; a missing run record is reported as no recorded run, and a parse
// error comes from fromJsonText.
std::optional<RunRecord> AppState::loadLastRun(QString *error) const
{
    QFile in(runRecordFile());
    if (!in.open(QIODevice::ReadOnly)) {
        *error = u"no queue run has been recorded yet ("_s + in.errorString() + u')';
        return std::nullopt;
    }
    return RunRecord::fromJsonText(in.readAll(), error);
}

// Reports are placed in the folder of the log file, not in dataDir.
QString AppState::handoverReportPath(const RunRecord &record, const QString &extension) const
{
    const QString folder = QFileInfo(logFile).path();
    return joinPath(folder, handoverReportBaseName(record) + u'.' + extension);
}

// Returns the files actually written. An empty path skips that form, and the PDF also needs a
// pdfRenderer; a failure of one form does not stop the other.
QStringList AppState::writeHandoverReport(const RunRecord &record, const QString &htmlFile,
                                          const QString &pdfFile)
{
    QStringList written;
    const QString html = handoverReportHtml(record);
    if (!htmlFile.isEmpty()) {
        if (const std::optional<QString> error = writeDataFile(htmlFile, html.toUtf8())) {
            log(texts::reportFailed + htmlFile + u": "_s + *error);
        } else {
            log(texts::reportSaved + htmlFile);
            written.append(htmlFile);
        }
    }
    if (!pdfFile.isEmpty() && pdfRenderer) {
        // An empty rendering is no PDF: never written as one.
        const QByteArray pdf = pdfRenderer(handoverReportHtml(record, ReportLayout::qtRichText));
        const std::optional<QString> error
            = pdf.isEmpty() ? noteWriteFailure(pdfFile, u"the PDF could not be rendered"_s)
                            : writeDataFile(pdfFile, pdf);
        if (error) {
            log(texts::reportFailed + pdfFile + u": "_s + *error);
        } else {
            log(texts::reportSaved + pdfFile);
            written.append(pdfFile);
        }
    }
    return written;
}

// versionsBefore.value(i) gives an empty version when that list is shorter than entries.
void AppState::recordRun(const QList<std::shared_ptr<AppEntry>> &entries, bool removing,
                         const QList<std::optional<QString>> &versionsBefore,
                         const QDateTime &started, bool inProgress)
{
    RunRecord record{.mode = removing ? u"uninstall"_s : u"install"_s,
                     .started = started,
                     .ended = QDateTime::currentDateTime(),
                     .computer = computerName(),
                     .user = userName(),
                     .tolvaneVersion = QStringLiteral(TOLVANE_VERSION),
                     .wingetVersion = winget.version().value_or(QString()),
                     .inProgress = inProgress};
    for (qsizetype i = 0; i < entries.size(); ++i)
        record.rows.append(
            RunRecord::rowOf(*entries[i], removing, versionsBefore.value(i), !inProgress));
    // Without a data folder the record is built but nothing is written.
    if (dataDir.isEmpty())
        return;
    // The record is written even while the run is in progress, so a run that is cut short can be
    // found at the next start.
    if (const std::optional<QString> error = writeDataFile(runRecordFile(), record.toJsonText()))
        log(texts::reportFailed + runRecordFile() + u": "_s + *error);
    // Report files are written only for a finished run.
    if (!inProgress)
        writeHandoverReport(record, handoverReportPath(record, u"html"_s),
                            handoverReportPath(record, u"pdf"_s));
}

// Logs only when the last record still says the run was in progress; a load error is ignored, as
// having no record yet is normal.
void AppState::noteInterruptedRun()
{
    QString error;
    const std::optional<RunRecord> record = loadLastRun(&error);
    if (record && record->inProgress)
        log(texts::runInterrupted.arg(record->started.toString(u"yyyy-MM-dd HH:mm"_s)));
}

} // namespace tolvane
