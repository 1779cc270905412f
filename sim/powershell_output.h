#pragma once

#include "machine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace winsim {

// JSON as Windows PowerShell 5.1's `ConvertTo-Json -Compress` writes it: members in the order
// the script built the object, no blanks, and its serializer's escapes (", \, control
// characters, and also <, >, & and ' as \u003c, \u003e, \u0026, \u0027). Non-ASCII stays as is.
QString psJsonString(const QString &text);
QString psJsonBool(bool value);
using PsJsonMember = std::pair<QString, QString>; // name, the value's JSON text
QString psJsonObject(const QList<PsJsonMember> &members);
QString psJsonArray(const QStringList &elements);

// Prints what a script wrote with Write-Output, as powershell.exe sends it into a pipe. A
// script that set [Console]::OutputEncoding to UTF-8 gets UTF-8, after a byte-order mark when
// the machine says so ("powershell": {"bom": true}, as some hosts write UTF-8's preamble);
// any other script gets the console's code page, in which non-ASCII becomes "?".
void printScriptOutput(const Machine &machine, const QString &script, const QString &text);

} // namespace winsim
