#pragma once

#include <QString>

#include <optional>

namespace tolvane {

// Renders a hand-over report's HTML into an A4 PDF file through Qt's own QPdfWriter and
// QTextDocument: right to left, the report's fonts, page numbers at the foot of each page. The
// error when the file cannot be written. Needs a QGuiApplication (fonts); fits
// AppState::pdfRenderer.
std::optional<QString> renderReportPdf(const QString &html, const QString &file);

} // namespace tolvane
