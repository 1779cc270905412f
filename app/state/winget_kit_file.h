#pragma once

#include "state/kit.h"

#include <QByteArray>
#include <QJsonObject>

namespace tolvane {

// Whether a parsed JSON object is meant as a winget export file: it has "$schema" or "Sources".
bool looksLikeWingetExport(const QJsonObject &data);

// The kit of a winget export file, whose parsed object is `data` and whose bytes are `text`.
// Refused: a "$schema" that is not winget's packages schema, "Sources" missing or not a list,
// a source or package that is not an object, a source without a name, a package without a
// text "PackageIdentifier" or with a "Version" that is not a text. The packages themselves are
// taken by the installed scan's own export-file reader.
KitRead readWingetExportKit(const QJsonObject &data, const QByteArray &text);

} // namespace tolvane
