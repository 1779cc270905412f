#pragma once

#include "winget/app_exec_alias.h"

#include <QString>

#include <optional>

namespace tolvane {

// The App Installer's execution alias of winget on this machine, as found and checked.
struct WingetAlias
{
    QString path; // %LOCALAPPDATA%\Microsoft\WindowsApps\winget.exe; empty without LOCALAPPDATA
    WingetAliasCheck check = WingetAliasCheck::Missing;
    std::optional<AppExecAlias> alias; // what the reparse data says, when it could be read
};

// Reads and checks the alias (checkWingetAlias against programFilesFolder()). The folder is
// the user's own and anyone can put a file there, but the check trusts nothing of it: only
// an alias of the App Installer whose target lies in the system's package folder passes.
WingetAlias findWingetAlias();

} // namespace tolvane
