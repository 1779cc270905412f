/*
 * Builds PowerShell's -EncodedCommand argument from a script, runs it through runProcess under a
 * time limit, and trims script output before it is read as JSON.
 */
#include "platform/powershell.h"

#include "platform/process_runner.h"
#include "platform/system_tools.h"

#include <QByteArray>

namespace tolvane {

using namespace Qt::StringLiterals;

QString encodePowerShellCommand(const QString &script)
{
    QByteArray utf16le;
    utf16le.reserve(script.size() * 2);
    for (const QChar unit : script) {
        // Each UTF-16 code unit goes low byte first (little-endian), so 'A' (0x0041) becomes bytes
        // 0x41, 0x00.
        utf16le.append(char(unit.unicode() & 0xff));
        utf16le.append(char(unit.unicode() >> 8));
    }
    return QString::fromLatin1(utf16le.toBase64());
}

QCoro::Task<RunResult> runEncodedPowerShell(QString script, std::chrono::milliseconds limit)
{
    CommandLine command{.program = systemToolPath(SystemTool::PowerShell),
                        .arguments = {u"-NoProfile"_s, u"-NonInteractive"_s, u"-EncodedCommand"_s,
                                      encodePowerShellCommand(script)}};
    co_return co_await runProcess(std::move(command), limit);
}

QString trimScriptOutput(const QString &output)
{
    QString text = output.trimmed();
    // Loops because more than one byte-order mark may lead, with white space after each that
    // trimmed() then removes.
    while (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1).trimmed();
    return text;
}

} // namespace tolvane
