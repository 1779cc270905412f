#include "report_pdf/report_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Qt's rich text takes no direction from the page's dir attributes: every block is set right to
// left and aligned right here (the page itself writes its table columns in reverse, see
// ReportLayout). The Latin runs keep their order through the isolates in the text.
void layOutRightToLeft(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLayoutDirection(Qt::RightToLeft);
    block.setAlignment(Qt::AlignLeading);
    cursor.mergeBlockFormat(block);
}

} // namespace

QByteArray renderReportPdf(const QString &html)
{
    // Into memory: QPdfWriter says nothing about a write that failed, so the file is written by
    // the caller, checked.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(u"Tolvane"_s);
    writer.setCreator(u"Tolvane"_s);

    QTextDocument document;
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    QFont font;
    font.setFamilies({u"Noto Sans Hebrew"_s, u"Noto Sans"_s, u"Segoe UI"_s, u"Arial"_s});
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setHtml(html);
    layOutRightToLeft(document);
    // Not paginated here: print() lays the document out on the page with a 2 cm margin and
    // numbers the pages.
    document.print(&writer);
    return bytes;
}

} // namespace tolvane
