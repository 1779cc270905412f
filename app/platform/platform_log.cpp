/*
 * Keeps the single log sink in a function-local static; platformLog passes each line on only when
 * one is set.
 */
#include "platform/platform_log.h"

namespace tolvane {

namespace {

PlatformLogSink &sink()
{
    static PlatformLogSink current;
    return current;
}

} // namespace

void setPlatformLogSink(PlatformLogSink sink)
{
    tolvane::sink() = std::move(sink);
}

void platformLog(const QString &line)
{
    if (sink())
        sink()(line);
}

} // namespace tolvane
