#pragma once

#include "platform/run_result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace tolvane {

// The one way a PowerShell script is run: never written to a file nor passed as plain text,
// but as -EncodedCommand (UTF-16LE, base64), by PowerShell's absolute path. The result's
// stdOut is the whole standard output decoded as UTF-8 (malformed bytes replaced); callers
// read neither standard error nor the exit code. At `limit` PowerShell is killed (TimedOut).
QCoro::Task<RunResult> runEncodedPowerShell(QString script, std::chrono::milliseconds limit);

// The base64 text of the script's UTF-16LE code units, as -EncodedCommand takes it.
QString encodePowerShellCommand(const QString &script);

// Every script begins with these: failures are skipped silently, output is UTF-8.
inline constexpr char16_t kPowerShellPreamble[]
    = u"$ErrorActionPreference='SilentlyContinue';"
      u"[Console]::OutputEncoding=[Text.Encoding]::UTF8;";

// Script output as JSON text: white space and a leading byte-order mark trimmed.
QString trimScriptOutput(const QString &output);

} // namespace tolvane
