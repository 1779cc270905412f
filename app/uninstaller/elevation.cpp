#include "uninstaller/elevation.h"

#include "platform/process_runner.h"

#include <exception>

namespace tolvane {

using namespace Qt::StringLiterals;

QCoro::Task<bool> isElevated()
{
    try {
        // whoami prints in the console's code page, not UTF-8; the exit code says nothing
        // more than the output does.
        const QStringList arguments{u"/groups"_s};
        const RunResult result
            = co_await runCaptured(u"whoami"_s, arguments, std::nullopt, OutputEncoding::System);
        // The security identifier of the high mandatory level, which only an elevated
        // token carries.
        co_return result.stdOut.contains(u"S-1-16-12288"_s);
    } catch (const std::exception &) {
        co_return false;
    }
}

} // namespace tolvane
