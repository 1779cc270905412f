/*
 * Builds the hand-over report of a queue run as one HTML page, right to left, in two layouts.
 * Every table row passes through tableRow, which reverses the cells for Qt's rich text. Latin text
 * is wrapped in Unicode isolates. It also derives the report's file name from the computer and end
 * time.
 */
#include "state/handover_report.h"

#include "state/install_texts.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Latin text in its own direction inside the right-to-left page: the element for browsers, the
// Unicode isolate for renderers that do not know it (Qt's rich text).
QString isolatedLtr(const QString &text)
{
    // U+2066 and U+2069 are the Unicode left-to-right isolate and the pop directional isolate; the
    // text is escaped inside them.
    return u"<bdi dir=\"ltr\">\u2066"_s + text.toHtmlEscaped() + u"\u2069</bdi>"_s;
}

// A name, which may be Hebrew or Latin: its direction from its first strong character.
QString isolatedAuto(const QString &text)
{
    // U+2068 is the first-strong isolate, closed by the same U+2069.
    return u"<bdi>\u2068"_s + text.toHtmlEscaped() + u"\u2069</bdi>"_s;
}

// A Hebrew text with Latin words and numbers in it (a result text): each run of them isolated
// left to right, so that "-1978335226" keeps its sign in front and "winget list" its order.
QString withLatinRunsIsolated(const QString &text)
{
    // A minus counts only directly before a digit, and words joined by single blanks form one run.
    // For example, "code 0x1A in winget list" is matched whole as one run.
    static const QRegularExpression latinRun(
        u"(?:-(?=[0-9]))?[0-9A-Za-z][0-9A-Za-z.+_\\-]*(?: [0-9A-Za-z][0-9A-Za-z.+_\\-]*)*"_s);
    QString html;
    qsizetype at = 0;
    // Text between runs is escaped as it is, so HTML in a result text never becomes markup.
    for (const QRegularExpressionMatch &match : latinRun.globalMatch(text)) {
        html += text.mid(at, match.capturedStart() - at).toHtmlEscaped();
        html += isolatedLtr(match.captured());
        at = match.capturedEnd();
    }
    return html + text.mid(at).toHtmlEscaped();
}

QString versionCell(const std::optional<QString> &version)
{
    // An empty version shows the same placeholder as a missing one.
    return version && !version->isEmpty() ? isolatedLtr(*version) : texts::reportNoVersion;
}

// skipped, and any value the switch does not list, end at the return after it.
QString outcomeText(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::done:
        return texts::reportOutcomeDone;
    case RunOutcome::verified:
        return texts::reportOutcomeVerified;
    case RunOutcome::failed:
        return texts::reportOutcomeFailed;
    case RunOutcome::unchecked:
        return texts::reportOutcomeUnchecked;
    case RunOutcome::unfinished:
        return texts::reportOutcomeUnfinished;
    case RunOutcome::skipped:
        break;
    }
    return texts::reportOutcomeSkipped;
}

// done and verified share one class, and unfinished shares skip's class.
QString outcomeClass(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::done:
    case RunOutcome::verified:
        return u"ok"_s;
    case RunOutcome::failed:
        return u"bad"_s;
    case RunOutcome::unchecked:
        return u"unchecked"_s;
    case RunOutcome::unfinished:
    case RunOutcome::skipped:
        break;
    }
    return u"skip"_s;
}

// One table row of these cells, first cell first in reading order.
QString tableRow(QStringList cells, ReportLayout layout)
{
    if (layout == ReportLayout::qtRichText) {
        // Reversing puts the first cell at the right in Qt's left-to-right tables.
        std::reverse(cells.begin(), cells.end());
        // Qt keeps a cell's padding at its left only; a blank where the right-to-left text
        // starts keeps it off the cell's right border.
        for (QString &cell : cells)
            cell.insert(cell.indexOf(u'>') + 1, u"&nbsp;"_s);
    }
    return u"<tr>"_s + cells.join(QString()) + u"</tr>\n"_s;
}

// The label column takes 30% of the table's width.
QString factRow(const QString &label, const QString &valueHtml, ReportLayout layout)
{
    return tableRow(
        {u"<th width=\"30%\">"_s + label + u"</th>"_s, u"<td>"_s + valueHtml + u"</td>"_s}, layout);
}

// Seven cells, in the order of the seven column headings.
QString programRow(const RunRecordRow &row, ReportLayout layout)
{
    const QString cls = outcomeClass(row.outcome);
    return tableRow(
        {u"<td>"_s + isolatedAuto(row.name) + u"</td>"_s,
         u"<td>"_s + isolatedLtr(row.id) + u"</td>"_s,
         u"<td>"_s + isolatedLtr(row.source) + u"</td>"_s,
         u"<td>"_s + versionCell(row.versionBefore) + u"</td>"_s,
         u"<td>"_s + versionCell(row.versionAfter) + u"</td>"_s,
         u"<td class=\""_s + cls + u"\"><b>"_s + outcomeText(row.outcome) + u"</b><br>"_s
             + withLatinRunsIsolated(row.resultText) + u"</td>"_s,
         u"<td>"_s + (row.restartRequired ? texts::reportRestartRequired : QString()) + u"</td>"_s},
        layout);
}

// Lists failed rows first, then unchecked ones, then skipped and unfinished ones in row order, and
// the restart count last.
QString leftToDo(const RunRecord &record)
{
    const bool removing = record.mode == u"uninstall";
    QStringList items;
    for (const RunRecordRow &row : record.rows) {
        if (row.outcome == RunOutcome::failed)
            items.append((removing ? texts::reportRetryRemoval : texts::reportRetryInstall)
                             .arg(isolatedAuto(row.name), withLatinRunsIsolated(row.resultText)));
    }
    for (const RunRecordRow &row : record.rows) {
        if (row.outcome == RunOutcome::unchecked)
            items.append(texts::reportCheckInstall.arg(isolatedAuto(row.name)));
    }
    for (const RunRecordRow &row : record.rows) {
        if (row.outcome == RunOutcome::skipped)
            items.append((removing ? texts::reportSkippedRemoval : texts::reportSkippedInstall)
                             .arg(isolatedAuto(row.name)));
        else if (row.outcome == RunOutcome::unfinished)
            items.append(
                (removing ? texts::reportUnfinishedRemoval : texts::reportUnfinishedInstall)
                    .arg(isolatedAuto(row.name)));
    }
    if (const int restarts = record.restartCount(); restarts > 0)
        items.append(texts::reportRestartTodo.arg(restarts));
    if (items.isEmpty())
        return u"<p>"_s + texts::reportNothingLeft + u"</p>\n"_s;
    QString html = u"<ul>\n"_s;
    for (const QString &item : std::as_const(items))
        html += u"<li>"_s + item + u"</li>\n"_s;
    return html + u"</ul>\n"_s;
}

} // namespace

// Returns the whole page; the layout changes only the cell order and the facts table's width.
QString handoverReportHtml(const RunRecord &record, ReportLayout layout)
{
    // Qt's rich text puts a table at the left; across the page, its first column (in reverse,
    // the labels) stands at the right.
    const QString align = layout == ReportLayout::qtRichText ? u" width=\"100%\""_s : QString();
    const bool removing = record.mode == u"uninstall";
    QString html;
    html
        += u"<!DOCTYPE html>\n<html lang=\"he\" dir=\"rtl\">\n<head>\n<meta charset=\"utf-8\">\n"_s;
    // The title element holds plain text, so the name is escaped without isolates.
    html += u"<title>"_s + texts::reportTitle + u" – "_s + record.computer.toHtmlEscaped()
            + u"</title>\n"_s;
    html += uR"(<style>
body { font-family: 'Noto Sans Hebrew', 'Noto Sans', 'Segoe UI', Arial, sans-serif;
       font-size: 10pt; color: #1b1b1b; margin: 1.5cm; }
h1 { font-size: 18pt; margin: 0 0 8pt 0; }
h2 { font-size: 13pt; margin: 14pt 0 6pt 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #9a9a9a; padding: 3pt 5pt; text-align: right; vertical-align: top; }
th { background-color: #e9eef6; font-weight: bold; }
table.programs { font-size: 9pt; }
td.ok { color: #0f6b2f; }
td.bad { color: #a4262c; }
td.skip { color: #6b5200; }
td.unchecked { color: #9d5d00; }
p.interrupted { color: #a4262c; }
@media print { body { margin: 0; } }
</style>
</head>
<body dir="rtl">
)"_s;
    html += u"<h1>"_s + texts::reportTitle + u" – "_s + isolatedLtr(record.computer) + u"</h1>\n"_s;
    html += u"<table class=\"facts\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\""_s + align
            + u">\n"_s;
    html += factRow(texts::reportComputer, isolatedLtr(record.computer), layout);
    html += factRow(texts::reportUser, isolatedAuto(record.user), layout);
    html += factRow(texts::reportDate, isolatedLtr(record.ended.toString(u"dd.MM.yyyy HH:mm"_s)),
                    layout);
    html
        += factRow(texts::reportOperation, removing ? texts::removal : texts::installation, layout);
    html += factRow(texts::reportTolvaneVersion, isolatedLtr(record.tolvaneVersion), layout);
    html += factRow(texts::reportWingetVersion, isolatedLtr(record.wingetVersion), layout);
    html += u"</table>\n"_s;
    if (record.inProgress)
        html += u"<p class=\"interrupted\"><b>"_s + texts::reportInterrupted + u"</b></p>\n"_s;

    // Verified rows count as succeeded; the unchecked, unfinished and restart parts appear only
    // when above zero.
    QString counts = texts::reportCounts
                         .arg(record.count(RunOutcome::done) + record.count(RunOutcome::verified))
                         .arg(record.count(RunOutcome::failed))
                         .arg(record.count(RunOutcome::skipped));
    if (const int unchecked = record.count(RunOutcome::unchecked); unchecked > 0)
        counts += u", "_s + texts::reportUncheckedCount.arg(unchecked);
    if (const int unfinished = record.count(RunOutcome::unfinished); unfinished > 0)
        counts += u", "_s + texts::reportUnfinishedCount.arg(unfinished);
    if (const int restarts = record.restartCount(); restarts > 0)
        counts += u", "_s + texts::reportRestartCount.arg(restarts);
    html += u"<p>"_s + counts + u"</p>\n"_s;

    html += u"<h2>"_s + texts::reportPrograms + u"</h2>\n"_s;
    html += u"<table class=\"programs\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" "
            "border=\"1\">\n<thead>"_s;
    // The widths add up to 100 percent.
    const std::pair<QString, int> columns[]
        = {{texts::reportColumnName, 16},   {texts::reportColumnId, 18},
           {texts::reportColumnSource, 9},  {texts::reportColumnBefore, 9},
           {texts::reportColumnAfter, 9},   {texts::reportColumnResult, 29},
           {texts::reportColumnRestart, 10}};
    QStringList headings;
    for (const auto &[title, percent] : columns)
        headings.append(u"<th width=\"%1%\">"_s.arg(percent) + title + u"</th>"_s);
    // The headings pass through tableRow as well, so they are reversed in the same way as the
    // rows.
    html += tableRow(headings, layout);
    html += u"</thead>\n<tbody>\n"_s;
    for (const RunRecordRow &row : record.rows)
        html += programRow(row, layout);
    html += u"</tbody>\n</table>\n"_s;

    html += u"<h2>"_s + texts::reportLeftToDo + u"</h2>\n"_s;
    html += leftToDo(record);
    html += u"</body>\n</html>\n"_s;
    return html;
}

// Any character outside ASCII letters, digits, "-" and "_" becomes "_", so "PC 7" gives "PC_7"; an
// empty name becomes "computer".
QString handoverReportBaseName(const RunRecord &record)
{
    QString computer = record.computer;
    for (QChar &c : computer) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                          || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!kept)
            c = u'_';
    }
    if (computer.isEmpty())
        computer = u"computer"_s;
    return u"tolvane-report-"_s + computer + u'-' + record.ended.toString(u"yyyy-MM-dd-HHmmss"_s);
}

} // namespace tolvane
