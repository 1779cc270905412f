#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvane {

// A file as its reparse point: whether the file itself is there, and its reparse buffer as
// FSCTL_GET_REPARSE_POINT returns it (REPARSE_DATA_BUFFER's header and the tag's data), none
// when it is no reparse point or cannot be read.
struct ReparsePoint
{
    bool exists = false;
    std::optional<QByteArray> buffer;
};

// The file at `path` itself, never what it leads to.
//
// On Windows the file system answers. Elsewhere the simulated Windows machine is the file
// system, and it keeps a reparse point's buffer in a file beside it, named as the file plus
// ".reparse" (sim/README.md); so does wine, which holds no reparse points of its own.
ReparsePoint readReparsePoint(const QString &path);

// The file beside `path` that holds its simulated reparse buffer, and the simulated answer.
QString simulatedReparseFile(const QString &path);
ReparsePoint readSimulatedReparsePoint(const QString &path);

} // namespace tolvane
