#pragma once

#include "state/run_record.h"

#include <QString>

namespace tolvane {

// Who lays the page out. Browsers follow dir="rtl" and put a table's first column at the right;
// Qt's rich text (the PDF form) lays tables out left to right whatever the direction, so for it
// the columns are written in reverse and the tables aligned right.
enum class ReportLayout { browser, qtRichText };

// The hand-over report of a queue run: one HTML page, Hebrew, right to left, with everything
// inline (no outside resources), printable. Latin names, ids, versions and the computer's name
// are isolated in their own direction. The PDF form renders the qtRichText page (app/report_pdf).
QString handoverReportHtml(const RunRecord &record, ReportLayout layout = ReportLayout::browser);

// The report's file name without its extension: "tolvane-report-", the computer's name (letters,
// digits, "-" and "_" kept, anything else as "_"), "-", and the run's end as yyyy-MM-dd-HHmmss.
QString handoverReportBaseName(const RunRecord &record);

} // namespace tolvane
