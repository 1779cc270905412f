#pragma once

#include "winget/installed_info.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tolvane {

// The packages of a `winget export` file's UTF-8 text, sources and packages in the file's order:
// the id as the file gives it, the source's name ("winget" when the source has no details or
// they have no name), the version (none when missing or empty), the id as the name. A package
// without an id is passed over. A byte-order mark at the start is passed over; a value of the
// wrong kind reads as empty (a number as its text); a text that is not a JSON object has no
// packages.
QList<InstalledPkg> readExportDocument(const QByteArray &text);

// Adds the packages of the export file `file` to `info`: ids (lower case), versions and one
// InstalledPkg each. A missing or unreadable file adds nothing.
void readExportFile(const QString &file, InstalledInfo &info);

} // namespace tolvane
