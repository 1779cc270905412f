// tolvanectl report [--html FILE] [--pdf FILE]: the hand-over report of the last queue run, kept
// in the data folder, as HTML and PDF (both beside the log file when no file is named).
#include "cli_command.h"
#include "report_pdf/report_pdf.h"
#include "state/app_state.h"

using namespace Qt::StringLiterals;

namespace tolvane::cli {

QCoro::Task<int> runReportCommand(QStringList arguments)
{
    const QString usage = u"usage: tolvanectl report [--html FILE] [--pdf FILE]"_s;
    QString html;
    QString pdf;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if ((option != u"--html" && option != u"--pdf") || i + 1 == arguments.size()) {
            printErr(usage);
            co_return 2;
        }
        (option == u"--html" ? html : pdf) = arguments[++i];
    }

    AppState state;
    QObject::connect(&state, &AppState::logged, &state,
                     [](const QString &line) { printOut(line); });
    sayWhenTheLogFails(state);
    state.setDataFolder(AppState::dataFolderFromEnvironment());
    state.pdfRenderer = renderReportPdf;
    QString error;
    const std::optional<RunRecord> record = state.loadLastRun(&error);
    if (!record) {
        printErr(u"tolvanectl: "_s + error);
        co_return 1;
    }
    if (html.isEmpty() && pdf.isEmpty()) {
        html = state.handoverReportPath(*record, u"html"_s);
        pdf = state.handoverReportPath(*record, u"pdf"_s);
    }
    const QStringList written = state.writeHandoverReport(*record, html, pdf);
    co_return written.size() == int(!html.isEmpty()) + int(!pdf.isEmpty()) ? 0 : 1;
}

} // namespace tolvane::cli
