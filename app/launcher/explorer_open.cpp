/*
 * Starts explorer.exe or cmd as detached processes, by the absolute paths systemToolPath gives.
 * startExplorer reports a failed start as false, which the screens' bool functions return as it
 * is. requireExplorer turns a failed start into ProcessStartError, which the two coroutine tasks
 * let through to whoever awaits them.
 */
#include "launcher/explorer_open.h"

#include "platform/process_runner.h"
#include "platform/system_tools.h"

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

bool startExplorer(QStringList arguments)
{
    return startDetached(CommandLine{.program = systemToolPath(SystemTool::Explorer),
                                     .arguments = std::move(arguments)});
}

void requireExplorer(QStringList arguments)
{
    if (!startExplorer(std::move(arguments)))
        throw ProcessStartError("explorer.exe could not be started");
}

} // namespace

QCoro::Task<> openLocation(LaunchInfo info)
{
    if (!info.location)
        co_return;
    // A folder goes alone, so Explorer opens it. A file goes after "/select,", so Explorer opens
    // the folder that holds it with the file highlighted.
    if (info.locationIsFolder)
        requireExplorer({*info.location});
    else
        requireExplorer({u"/select,"_s, *info.location});
    co_return;
}

QCoro::Task<> launchNonElevated(QString target)
{
    requireExplorer({target});
    co_return;
}

bool showFileInFolder(const QString &file)
{
    return startExplorer({u"/select,"_s, file});
}

bool openAddress(const QString &address)
{
    // cmd's start takes its first quoted argument as a window title: hence the empty one.
    return startDetached(CommandLine{.program = systemToolPath(SystemTool::Cmd),
                                     .arguments = {u"/c"_s, u"start"_s, QString(), address}});
}

} // namespace tolvane
