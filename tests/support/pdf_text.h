#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace tolvane::test {

// The text of a PDF file as poppler's pdftotext (poppler-utils) reads it, without the direction
// marks it puts around each run; empty when it could not be read within 30 seconds.
inline QString pdfText(const QString &file)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!reader.waitForFinished(30000)) {
        reader.kill();
        reader.waitForFinished(5000);
        return {};
    }
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression marks(
        QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    return text.remove(marks);
}

} // namespace tolvane::test
