/*
 * Builds the alias path under LOCALAPPDATA, reads its reparse point and checks the parsed alias
 * against the program files folder. Both early returns leave check at Missing.
 */
#include "winget/winget_alias.h"

#include "platform/paths.h"
#include "platform/system_tools.h"
#include "winget/reparse_point.h"

namespace tolvane {

using namespace Qt::StringLiterals;

WingetAlias findWingetAlias()
{
    WingetAlias found;
    if (!qEnvironmentVariableIsSet("LOCALAPPDATA"))
        return found;
    found.path = joinPath(
        joinPath(joinPath(qEnvironmentVariable("LOCALAPPDATA"), u"Microsoft"_s), u"WindowsApps"_s),
        u"winget.exe"_s);
    const ReparsePoint point = readReparsePoint(found.path);
    if (!point.exists)
        return found;
    // Reparse data that is missing or cannot be parsed as an alias gives NotAnAlias.
    found.alias = point.buffer ? parseAppExecAlias(*point.buffer) : std::nullopt;
    found.check = found.alias ? checkWingetAlias(*found.alias, programFilesFolder())
                              : WingetAliasCheck::NotAnAlias;
    return found;
}

} // namespace tolvane
