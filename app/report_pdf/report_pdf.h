#pragma once

#include <QByteArray>
#include <QString>

namespace tolvane {

// Renders a hand-over report's HTML into the bytes of an A4 PDF file through Qt's own QPdfWriter
// and QTextDocument: right to left, the report's fonts, page numbers at the foot of each page.
// Needs a QGuiApplication (fonts); fits AppState::pdfRenderer.
QByteArray renderReportPdf(const QString &html);

} // namespace tolvane
