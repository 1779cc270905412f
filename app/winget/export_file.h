#pragma once

#include "winget/installed_info.h"

#include <QString>

namespace tolvane {

// Adds the packages of a `winget export` file to `info`: ids (lower case), versions and one
// InstalledPkg each, sources and packages in the file's order; a source without a name is
// "winget". A missing file adds nothing; anything unexpected (invalid JSON, a value of the
// wrong kind) ends the reading, and what was read before stays.
void readExportFile(const QString &file, InstalledInfo &info);

} // namespace tolvane
