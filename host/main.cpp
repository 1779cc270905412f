// tolvane: the program. The main window is the root screen of app/ui; this file only starts
// the process, hands over the command line and starts the application state.
#include "report_pdf/report_pdf.h"
#include "state/app_state.h"
#include "state/startup_switches.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QTextStream>
#include <QTimer>

#ifdef Q_OS_WIN
#include "screen_fit.h"
#include "title_bar_theme_filter.h"
#include "windows_host.h"
#endif

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

QStringList commandLineArguments([[maybe_unused]] const std::vector<std::string> &utf8)
{
#ifdef Q_OS_WIN
    // argv holds the ANSI code page on Windows: the arguments come from the wide command line.
    QStringList arguments;
    for (const std::string &argument : utf8) {
        arguments.append(QString::fromUtf8(argument.data(), qsizetype(argument.size())));
    }
    return arguments;
#else
    return QCoreApplication::arguments().mid(1);
#endif
}

// For bench/bench_first_frame only: TOLVANE_BENCH_EXIT=first-frame prints the steady clock's
// reading in nanoseconds right after the first frame and ends the process; =loaded ends it once
// start-up has loaded the list, after printing the resident memory (VmRSS of /proc/self/status).
void benchExitAfterFirstFrame(tolvane::AppState &state)
{
    const QString mode = qEnvironmentVariable("TOLVANE_BENCH_EXIT");
    if (mode == u"first-frame") {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        QTextStream(stdout) << std::chrono::nanoseconds(now).count() << Qt::endl;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    } else if (mode == u"loaded") {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [&state] {
            if (state.initializing || state.apps.isEmpty())
                return;
            QFile status(u"/proc/self/status"_s);
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:"))
                        QTextStream(stdout) << QString::fromUtf8(line) << Qt::endl;
                }
            }
            QCoreApplication::quit();
        });
        poll->start(20);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> utf8;
#ifdef Q_OS_WIN
    tolvane::attachParentConsole();
    utf8 = tolvane::utf8Arguments();
#endif
    QApplication app(argc, argv);
    try {
        tolvane::prepareApplication(app);
        tolvane::applyStartupSwitches(commandLineArguments(utf8));
        tolvane::AppState &state = tolvane::state();
        // With Qt Gui at hand, every queue run's hand-over report is also written as PDF.
        state.pdfRenderer = tolvane::renderReportPdf;

        tolvane::TolvaneApp window(state, tolvane::initialPage);
        window.move(10, 10);
        window.resize(1200, 800);
#ifdef Q_OS_WIN
        tolvane::applyProgramIcon(reinterpret_cast<void *>(window.winId()));
        tolvane::fitIntoWorkArea(window);
        tolvane::followSystemTitleBarTheme(
            &window, [&app] { tolvane::applyTheme(app, tolvane::systemThemeMode()); });
#endif
        // Start-up work never delays the first frame: init starts once it has been drawn, and
        // runs on without being waited for (it catches its own failures).
        QObject::connect(
            &window, &tolvane::TolvaneApp::firstFrameDrawn, &window,
            [&state] {
                benchExitAfterFirstFrame(state);
                state.init();
            },
            Qt::SingleShotConnection);
        // Laid out completely before it is shown, so that the first frame is the finished one.
        window.ensurePolished();
        window.layout()->activate();
        window.showNormal();
        window.raise();
        window.activateWindow();
        const int code = app.exec();
        // Closed while a queue ran: as a second Ctrl+C in tolvanectl.
        return state.endSession() ? 1 : code;
    } catch (const std::exception &error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << Qt::endl;
        return 1;
    }
}
