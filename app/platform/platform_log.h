#pragma once

#include <QString>

#include <functional>

namespace tolvane {

// Where the platform layer's own notes go: things the runs it serves do not report, but that
// the user's log should hold (a child that could not be put into its Job Object). The state
// layer points it at the activity log; without a sink a note is dropped. UI thread only.
using PlatformLogSink = std::function<void(const QString &line)>;
void setPlatformLogSink(PlatformLogSink sink);
void platformLog(const QString &line);

} // namespace tolvane
