#pragma once

#include <QStringView>
#include <QVersionNumber>

namespace tolvane {

// The version `winget --version` prints: "v1.9.25200", "v1.5.441-preview"; since 1.28 the App
// Installer package's version ("v1.28.220", "v1.29.280.0"), before that the client's own (1.10
// while App Installer was 1.25, so still below 1.29). Null when the text holds none.
QVersionNumber wingetVersionNumber(QStringView printed);

// From 1.29 on, winget draws the progress of installs and removals only into a console: those
// run in a pseudo-console. Unknown versions keep the pipe.
bool drawsProgressOnlyInConsole(QStringView printedVersion);

} // namespace tolvane
