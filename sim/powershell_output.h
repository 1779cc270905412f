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

// A registry key or folder a script may read: the sim answers only for what the script names,
// in the order it names them.
struct ScriptPlace
{
    QString name;     // the machine file's word for it ("HKLM", "common", …)
    QString inScript; // how the script names it; end it with the closing quote where one key's
                      // name begins another's (the 64-bit key inside the WOW6432Node one)
};
// Those of `known` that the script names (ignoring case), in the order it names them.
QList<ScriptPlace> placesNamedIn(const QString &script, const QList<ScriptPlace> &known);

// The order in which the registry lists a key's subkeys: by their upper-case names (so "_"
// and "{" come after the letters).
bool registryOrder(const QString &a, const QString &b);

} // namespace winsim
