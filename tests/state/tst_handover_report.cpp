// The record of a queue run and its hand-over report: outcomes as verified, restarts, the
// record kept between runs, the HTML page and the PDF rendered from it.
#include "failing_disk.h"
#include "file_bytes.h"
#include "pdf_text.h"

#include "report_pdf/report_pdf.h"
#include "state/app_state.h"
#include "state/handover_report.h"
#include "state/run_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// Builds an ended list entry for the outcome tests: the name is the id's text before its first dot
// ("A.B" gives "A"), the source is always winget, and the exit code and text pass through
// unchanged.
AppEntry ended(const QString &id, InstallStatus status, std::optional<qint64> code,
               const QString &text)
{
    AppEntry entry;
    entry.id = id;
    entry.name = id.section(u'.', 0, 0);
    entry.source = u"winget"_s;
    entry.status = status;
    entry.exitCode = code;
    entry.statusText = text;
    return entry;
}

// A run with every outcome, names in both directions and one that holds markup.
RunRecord everyOutcome()
{
    // The run ends at 21:05:07, and the file-name rows expect "2026-12-15-210507", so the base
    // name takes its time from the end of the run, not from its start.
    RunRecord record{.mode = u"install"_s,
                     .started = QDateTime(QDate(2026, 12, 15), QTime(21, 0, 0)),
                     .ended = QDateTime(QDate(2026, 12, 15), QTime(21, 5, 7)),
                     .computer = u"PC-LAB-07"_s,
                     .user = u"technician"_s,
                     .tolvaneVersion = u"1.0.0.1"_s,
                     .wingetVersion = u"v1.9.25200"_s};
    // Every row gets source winget and versionBefore "1.0"; `after` is nullopt for the failed and
    // skipped rows, which leave no version behind.
    const auto row = [](QString name, QString id, RunOutcome outcome, std::optional<qint64> code,
                        QString text, bool restart, std::optional<QString> after) {
        return RunRecordRow{.name = name,
                            .id = id,
                            .source = u"winget"_s,
                            .versionBefore = u"1.0"_s,
                            .versionAfter = after,
                            .outcome = outcome,
                            .exitCode = code,
                            .resultText = text,
                            .restartRequired = restart};
    };
    // Other tests index these five rows: 0 done, 1 verified after a failure code, 2 failed with
    // markup in its name, 3 skipped with a right-to-left name, and 4 needing a restart, with
    // 2316632329, a code above the int maximum of 2147483647.
    record.rows = {
        row(u"7-Zip 24.09 (x64)"_s, u"7zip.7zip"_s, RunOutcome::done, 0, u"הותקנה בהצלחה"_s, false,
            u"24.09"_s),
        row(u"Generic App"_s, u"Generic.App"_s, RunOutcome::verified, -1978335226,
            u"מותקנת (אומת ב-winget list) – נכשלה, קוד יציאה -1978335226 (0x8A150006)"_s, false,
            u"2.0"_s),
        row(u"Broken <b>App</b>"_s, u"Broken.App"_s, RunOutcome::failed, -1978335226,
            u"נכשלה, קוד יציאה -1978335226 (0x8A150006)"_s, false, std::nullopt),
        row(u"וואטסאפ"_s, u"9NKSQGP7F2NH"_s, RunOutcome::skipped, std::nullopt, u"דולגה (נעצר)"_s,
            false, std::nullopt),
        row(u"Restart App"_s, u"Restart.App"_s, RunOutcome::done, 2316632329,
            u"הותקנה - נדרשת הפעלה מחדש (0x8A150109)"_s, true, u"3.1"_s),
    };
    // The lambda fixes the source to winget, so the store row is patched afterwards; row 3 is the
    // only msstore row.
    record.rows[3].source = u"msstore"_s;
    return record;
}

} // namespace

class TestHandoverReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The outcome of an ended entry as verified, and which codes ask for a restart.
    void rowsTakeTheVerifiedOutcome_data()
    {
        // Statuses and outcomes travel as int columns and are cast back to their enums in the test
        // body.
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("removing");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("restart");
        const int done = int(InstallStatus::done);
        QTest::newRow("success") << done << qint64(0) << false << int(RunOutcome::done) << false;
        // For an install, 0x8A15002B counts as done; the removal row further down gives the same
        // code verified with no restart.
        QTest::newRow("already installed")
            << done << qint64(0x8A15002B) << false << int(RunOutcome::done) << false;
        // The failure text in everyOutcome pairs this code with 0x8A150006; with status done, the
        // outcome is verified rather than done.
        QTest::newRow("verified after a failure")
            << done << qint64(-1978335226) << false << int(RunOutcome::verified) << false;
        // -1978334967 is 2316632329 (row 4's code, paired there with 0x8A150109) read as a signed
        // 32-bit value, so winget's restart code is recognised in its signed form.
        QTest::newRow("restart, winget's code")
            << done << qint64(-1978334967) << false << int(RunOutcome::done) << true;
        QTest::newRow("restart, installer's 3010, verified")
            << done << qint64(3010) << false << int(RunOutcome::verified) << true;
        QTest::newRow("restart started, 1641, removal")
            << done << qint64(1641) << true << int(RunOutcome::verified) << true;
        QTest::newRow("already installed is no removal success")
            << done << qint64(0x8A15002B) << true << int(RunOutcome::verified) << false;
        QTest::newRow("failed") << int(InstallStatus::failed) << qint64(1603) << false
                                << int(RunOutcome::failed) << false;
        // A skipped entry drops the 3010 it still carries: the row has no exit code, as the check
        // below requires, and asks for no restart.
        QTest::newRow("skipped keeps no old code") << int(InstallStatus::skipped) << qint64(3010)
                                                   << false << int(RunOutcome::skipped) << false;
        QTest::newRow("not checked") << int(InstallStatus::unchecked) << qint64(0) << false
                                     << int(RunOutcome::unchecked) << false;
    }
    void rowsTakeTheVerifiedOutcome()
    {
        QFETCH(int, status);
        QFETCH(qint64, code);
        QFETCH(bool, removing);
        QFETCH(int, outcome);
        QFETCH(bool, restart);
        const AppEntry entry = ended(u"A.B"_s, InstallStatus(status), code, u"text"_s);
        // The three-argument form yields the final outcome; versionBefore and the entry's text are
        // copied into the row as given.
        const RunRecordRow row = RunRecord::rowOf(entry, removing, u"1.0"_s);
        QCOMPARE(int(row.outcome), outcome);
        QCOMPARE(row.restartRequired, restart);
        // Every outcome except skipped keeps the exit code, even unchecked with code 0.
        QCOMPARE(row.exitCode.has_value(), outcome != int(RunOutcome::skipped));
        QCOMPARE(row.versionBefore, u"1.0"_s);
        QCOMPARE(row.resultText, u"text"_s);
    }

    // The record written while the run goes on: what has not ended is unfinished, and an
    // install done on winget's word is not checked until the closing rescan has run.
    void rowsOfARunInProgress_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<qint64>>("code");
        QTest::addColumn<bool>("removing");
        QTest::addColumn<int>("outcome");
        const std::optional<qint64> none;
        // Mid-run, an install with code 0 stays unchecked, while a removal with the same code is
        // done at once and a failure code with status done is already verified.
        QTest::newRow("install done") << int(InstallStatus::done) << std::optional<qint64>(0)
                                      << false << int(RunOutcome::unchecked);
        QTest::newRow("install verified after a failure code")
            << int(InstallStatus::done) << std::optional<qint64>(-1978335226) << false
            << int(RunOutcome::verified);
        QTest::newRow("removal done, checked by the uninstaller")
            << int(InstallStatus::done) << std::optional<qint64>(0) << true
            << int(RunOutcome::done);
        QTest::newRow("failed") << int(InstallStatus::failed) << std::optional<qint64>(1603)
                                << false << int(RunOutcome::failed);
        QTest::newRow("running") << int(InstallStatus::installing) << none << false
                                 << int(RunOutcome::unfinished);
        QTest::newRow("waiting") << int(InstallStatus::waiting) << none << true
                                 << int(RunOutcome::unfinished);
        QTest::newRow("skipped") << int(InstallStatus::skipped) << none << false
                                 << int(RunOutcome::skipped);
    }
    void rowsOfARunInProgress()
    {
        QFETCH(int, status);
        QFETCH(std::optional<qint64>, code);
        QFETCH(bool, removing);
        QFETCH(int, outcome);
        const AppEntry entry = ended(u"A.B"_s, InstallStatus(status), code, u"text"_s);
        // The false fourth argument selects the in-progress rules that these rows expect, unlike
        // the three-argument call in rowsTakeTheVerifiedOutcome.
        QCOMPARE(int(RunRecord::rowOf(entry, removing, std::nullopt, false).outcome), outcome);
    }

    // Installs that the closing check could not confirm, and a run cut short: said as such in
    // the counts, the rows and what is left to do; the record keeps both, and a record of
    // before (no "inProgress", none of the new outcomes) still reads, as a finished run.
    void notCheckedAndInterruptedRuns()
    {
        RunRecord record = everyOutcome();
        // Marks the run as cut short, with row 0 awaiting its check and row 3 never reached, so
        // both new outcomes take the round trip through JSON.
        record.inProgress = true;
        record.rows[0].outcome = RunOutcome::unchecked;
        record.rows[3].outcome = RunOutcome::unfinished;
        QString error;
        const std::optional<RunRecord> back = RunRecord::fromJsonText(record.toJsonText(), &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(back->inProgress);
        QCOMPARE(back->rows[0].outcome, RunOutcome::unchecked);
        QCOMPARE(back->rows[3].outcome, RunOutcome::unfinished);

        const QString html = handoverReportHtml(*back);
        QVERIFY(html.contains(u"התור נקטע לפני סיומו"_s));
        // Counts traced from the rows: succeeded are row 1 (verified) and row 4 (done); failed row
        // 2; skipped none, since row 3 is now unfinished; unchecked row 0; and row 4 is the one
        // restart.
        QVERIFY(html.contains(u"2 הצליחו, 1 נכשלו, 0 דולגו, 1 לא נבדקו, 1 לא הסתיימו, "
                              "1 דורשות הפעלה מחדש"_s));
        QVERIFY(html.contains(u"<b>הותקנה, לא נבדקה</b>"_s));
        QVERIFY(html.contains(u"<b>לא הסתיימה</b>"_s));
        // Only the text after the to-do heading is searched, so matches in the table rows do not
        // count.
        const QString todo = html.mid(html.indexOf(u"מה נותר לעשות"_s));
        QVERIFY(todo.contains(u"לבדוק שהותקנה: <bdi>\u20687-Zip 24.09 (x64)\u2069</bdi>"_s));
        QVERIFY(todo.contains(u"לא הותקנה (התור נקטע): <bdi>\u2068וואטסאפ\u2069</bdi>"_s));
        // A finished record carries no note that the queue was cut short.
        QVERIFY(!handoverReportHtml(everyOutcome()).contains(u"התור נקטע"_s));

        // An older record: no inProgress key and the exit code as the string "0"; it must still
        // parse, as a finished run whose row is done.
        const QByteArray older = R"({"runRecord": 1, "mode": "install", "programs": [
            {"name": "Git", "id": "Git.Git", "source": "winget", "outcome": "done",
             "exitCode": "0", "result": "הותקנה בהצלחה", "restartRequired": false}]})";
        const std::optional<RunRecord> old = RunRecord::fromJsonText(older, &error);
        QVERIFY2(old, qPrintable(error));
        QVERIFY(!old->inProgress);
        QCOMPARE(old->rows.value(0).outcome, RunOutcome::done);
    }

    // Kept between runs: read back, the record is the same, codes beyond an int included.
    void recordReadsBackTheSame()
    {
        const RunRecord record = everyOutcome();
        const QByteArray text = record.toJsonText();
        QString error;
        const std::optional<RunRecord> back = RunRecord::fromJsonText(text, &error);
        QVERIFY2(back, qPrintable(error));
        // Writing the parsed record again gives the same bytes, so no field is lost or reformatted
        // on the way.
        QCOMPARE(back->toJsonText(), text);
        // 2316632329 survives the round trip, so exit codes are not narrowed to int.
        QCOMPARE(back->rows[4].exitCode, 2316632329);
        QCOMPARE(back->ended, record.ended);
        QCOMPARE(back->restartCount(), 1);
        // A JSON object without the record's keys is rejected, just as text that is not JSON.
        QVERIFY(!RunRecord::fromJsonText("{\"apps\": []}", &error));
        QVERIFY(!RunRecord::fromJsonText("not json", &error));
    }

    void htmlHoldsEveryRowInItsOwnDirection()
    {
        const RunRecord record = everyOutcome();
        const QString html = handoverReportHtml(record);
        QVERIFY(html.contains(u"<html lang=\"he\" dir=\"rtl\">"_s));
        // Each id is wrapped left-to-right in an isolate (U+2066 … U+2069) so that it reads
        // correctly inside the right-to-left page.
        for (const RunRecordRow &row : record.rows)
            QVERIFY2(html.contains(u"<bdi dir=\"ltr\">\u2066"_s + row.id + u"\u2069</bdi>"_s),
                     qPrintable(row.id));
        // Names take a first-strong isolate (U+2068), so both a Latin name and a Hebrew name keep
        // their own direction.
        QVERIFY(html.contains(u"<bdi>\u20687-Zip 24.09 (x64)\u2069</bdi>"_s));
        QVERIFY(html.contains(u"<bdi>\u2068וואטסאפ\u2069</bdi>"_s));
        // Outside text is text, never markup.
        QVERIFY(html.contains(u"Broken &lt;b&gt;App&lt;/b&gt;"_s));
        QVERIFY(!html.contains(u"<b>App</b>"_s));
        // One page, nothing fetched from outside.
        for (const QString &outside : {u"src="_s, u"href="_s, u"url("_s, u"@import"_s, u"http"_s})
            QVERIFY2(!html.contains(outside), qPrintable(outside));

        // Counts of the finished run: rows 0, 1 and 4 succeeded, row 2 failed, row 3 was skipped,
        // and row 4 needs a restart.
        QVERIFY(html.contains(u"3 הצליחו, 1 נכשלו, 1 דולגו, 1 דורשות הפעלה מחדש"_s));
        QVERIFY(html.contains(u"הצליחה (אומתה אחרי קוד כישלון)"_s));
        const QString todo = html.mid(html.indexOf(u"מה נותר לעשות"_s));
        // The failure's text, its code with the sign in front.
        QVERIFY(todo.contains(u"להתקין שוב: <bdi>\u2068Broken &lt;b&gt;App&lt;/b&gt;\u2069</bdi> – "
                              "נכשלה, קוד יציאה <bdi dir=\"ltr\">\u2066-1978335226\u2069</bdi> "
                              "(<bdi dir=\"ltr\">\u20660x8A150006\u2069</bdi>)"_s));
        QVERIFY(todo.contains(u"לא הותקנה (התור נעצר): <bdi>\u2068וואטסאפ\u2069</bdi>"_s));
        QVERIFY(todo.contains(u"להפעיל מחדש את המחשב (1 תוכנות דורשות זאת)"_s));

        // Only row 0, done with no restart, is left, so nothing remains to do.
        RunRecord clean = record;
        clean.rows = {record.rows[0]};
        QVERIFY(handoverReportHtml(clean).contains(u"לא נותר דבר לעשות."_s));
    }

    void fileNameHoldsComputerAndDate_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"PC-LAB-07"_s << u"tolvane-report-PC-LAB-07-2026-12-15-210507"_s;
        QTest::newRow("path characters")
            << u"..\\PC 1/ב"_s << u"tolvane-report-___PC_1__-2026-12-15-210507"_s;
        // An empty computer name is replaced by the word "computer".
        QTest::newRow("none") << QString() << u"tolvane-report-computer-2026-12-15-210507"_s;
    }
    void fileNameHoldsComputerAndDate()
    {
        QFETCH(QString, computer);
        QFETCH(QString, name);
        RunRecord record = everyOutcome();
        record.computer = computer;
        QCOMPARE(handoverReportBaseName(record), name);
    }

    // The PDF holds every row; its text is read back with poppler's pdftotext.
    void pdfHoldsEveryRow()
    {
        QTemporaryDir dir;
        // When TOLVANE_KEEP_REPORT is set, the PDF is written to that path instead, outside the
        // temporary folder, so it outlives the test.
        const QString file = qEnvironmentVariableIsSet("TOLVANE_KEEP_REPORT")
                                 ? qEnvironmentVariable("TOLVANE_KEEP_REPORT")
                                 : dir.filePath(u"report.pdf"_s);
        const RunRecord record = everyOutcome();
        const QByteArray pdf
            = renderReportPdf(handoverReportHtml(record, ReportLayout::qtRichText));
        QVERIFY(pdf.startsWith("%PDF-"));
        // trimmed() allows trailing whitespace or a newline after the %%EOF trailer.
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        test::writeFile(file, pdf);

        const QString content = test::pdfText(file);
        // Empty text means pdftotext gave nothing; the check fails here with that reason instead
        // of on a missing row id.
        QVERIFY2(!content.isEmpty(), "pdftotext (poppler-utils) gave nothing");
        for (const RunRecordRow &row : record.rows)
            QVERIFY2(content.contains(row.id), qPrintable(row.id));
        QVERIFY(content.contains(u"PC-LAB-07"_s));
        QVERIFY(content.contains(u"7-Zip 24.09"_s)); // pdftotext moves the parenthesis
    }

    // A report that cannot be written keeps the earlier file byte for byte and is not called
    // saved: the log names the file and the system's reason, and the failure is counted (the
    // exit code of tolvanectl). A full disk is POSIX only (a file-size limit).
    void aReportThatCannotBeWrittenKeepsTheEarlierOne_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("fullDisk"); // else the folder is missing
        QTest::addColumn<QString>("reason");
#ifndef Q_OS_WIN
        // qt_error_string(EFBIG) is the system's text for a file that is too large, the error the
        // file-size limit causes.
        const QString full = u": cannot write the temporary file: "_s + qt_error_string(EFBIG)
                             + u" – הקובץ הקודם נשמר כפי שהיה"_s;
        QTest::newRow("HTML, full disk") << u"html"_s << true << full;
        QTest::newRow("PDF, full disk") << u"pdf"_s << true << full;
#endif
        // With no folder, only the prefix up to the colon is checked, since the system's reason is
        // not fixed here.
        const QString missing = u": cannot create a temporary file beside it: "_s;
        QTest::newRow("HTML, no folder") << u"html"_s << false << missing;
        QTest::newRow("PDF, no folder") << u"pdf"_s << false << missing;
    }
    void aReportThatCannotBeWrittenKeepsTheEarlierOne()
    {
        QFETCH(QString, extension);
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        AppState state;
        state.setDataFolder(dir.path());
        // Setting the renderer lets the PDF rows reach the write step; the HTML rows do not use
        // it.
        state.pdfRenderer = renderReportPdf;
        // In a folder of its own, apart from the log.
        const QString file
            = dir.filePath((fullDisk ? u"out/report."_s : u"no/such/folder/report."_s) + extension);
        const QByteArray earlier = "the earlier report, which must stay";
        if (fullDisk) {
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            test::writeFile(file, earlier);
        }
        const bool html = extension == u"html";
        // Starting non-empty means the empty result checked below must come from the call itself.
        QStringList written{u"not written yet"_s};
        {
#ifndef Q_OS_WIN
            // The limit lives in this block, so it is lifted before the earlier file is read back
            // and counted.
            std::optional<test::FullDisk> full;
            if (fullDisk)
                full.emplace(16);
#endif
            // Exactly one of the two paths is set, the other empty, so each row exercises a single
            // writer.
            written = state.writeHandoverReport(everyOutcome(), html ? file : QString(),
                                                html ? QString() : file);
        }
        QCOMPARE(written, QStringList());
        if (fullDisk)
            QCOMPARE(test::readFile(file), earlier);
        // Hidden files are counted too: after a full disk only the earlier report remains and no
        // temporary file is left behind; a missing folder lists no files at all.
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden).size(),
                 fullDisk ? 1 : 0);
        const QString line = state.logLines.last();
        QVERIFY2(line.contains(u"] שגיאה בכתיבת דוח המסירה: "_s + file + reason), qPrintable(line));
        QVERIFY(!state.logLines.join(u'\n').contains(u"דוח מסירה נשמר"_s));
        // One failed report counts once in failedWrites, and writeError starts with the file's
        // path.
        QCOMPARE(state.failedWrites, 1);
        QVERIFY(state.writeError && state.writeError->startsWith(file + u": "_s));
    }
};

QTEST_MAIN(TestHandoverReport)
#include "tst_handover_report.moc"
