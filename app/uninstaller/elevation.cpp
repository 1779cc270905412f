#include "uninstaller/elevation.h"

#include "platform/process_runner.h"
#include "platform/system_tools.h"

namespace tolvane {

using namespace Qt::StringLiterals;

QCoro::Task<bool> isElevated(std::chrono::milliseconds limit)
{
    // whoami prints in the console's code page, not UTF-8; the exit code says nothing more
    // than the output does.
    CommandLine command{.program = systemToolPath(SystemTool::WhoAmI), .arguments = {u"/groups"_s}};
    RunOptions options{.encoding = OutputEncoding::System};
    const RunResult result = co_await runProcess(std::move(command), limit, std::move(options));
    // A run cut off at its limit proves nothing.
    co_return result.finished() && listsHighIntegrity(result.stdOut);
}

bool listsHighIntegrity(const QString &groups)
{
    // The security identifier of the high mandatory level, which only an elevated token
    // carries, whatever language the group names are in.
    return groups.contains(u"S-1-16-12288"_s);
}

} // namespace tolvane
