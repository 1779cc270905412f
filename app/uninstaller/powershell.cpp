/*
 * Runs a PowerShell script with no shell quoting: the script goes in as base64 of its UTF-16LE
 * code units through -EncodedCommand, and only standard output comes back, which trimScriptOutput
 * readies for parsing.
 */
#include "uninstaller/powershell.h"

#include "platform/process_runner.h"

#include <QByteArray>

namespace tolvane {

using namespace Qt::StringLiterals;

QString encodePowerShellCommand(const QString &script)
{
    QByteArray utf16le;
    utf16le.reserve(script.size() * 2);
    for (const QChar unit : script) {
        // Low byte first, as little-endian UTF-16 needs: U+05D0 becomes the bytes D0 05.
        utf16le.append(char(unit.unicode() & 0xff));
        utf16le.append(char(unit.unicode() >> 8));
    }
    return QString::fromLatin1(utf16le.toBase64());
}

QCoro::Task<QString> runEncodedPowerShell(QString script)
{
    const QStringList arguments = {u"-NoProfile"_s, u"-NonInteractive"_s, u"-EncodedCommand"_s,
                                   encodePowerShellCommand(script)};
    const RunResult result = co_await runCaptured(u"powershell"_s, arguments);
    co_return result.stdOut;
}

QString trimScriptOutput(const QString &output)
{
    QString text = output.trimmed();
    // Trimming again after each mark also removes blanks that sit between repeated marks.
    while (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1).trimmed();
    return text;
}

} // namespace tolvane
