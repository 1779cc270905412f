#include "launcher/explorer_open.h"

#include "platform/process_runner.h"

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

void startExplorer(const QStringList &arguments)
{
    if (!startDetached(u"explorer.exe"_s, arguments))
        throw ProcessStartError("explorer.exe could not be started");
}

} // namespace

QCoro::Task<> openLocation(LaunchInfo info)
{
    if (!info.location)
        co_return;
    if (info.locationIsFolder)
        startExplorer({*info.location});
    else
        startExplorer({u"/select,"_s, *info.location});
    co_return;
}

QCoro::Task<> launchNonElevated(QString target)
{
    startExplorer({target});
    co_return;
}

} // namespace tolvane
