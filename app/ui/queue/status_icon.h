#pragma once

#include "state/install_status.h"
#include "ui/glyph.h"

#include <QColor>

#include <optional>

namespace tolvane {

// What a queue entry's status icon shows, at size 18: a glyph in a colour, or (no glyph) the
// turning ring of the running entry.
struct StatusIconLook
{
    std::optional<Glyph> glyph;
    QColor color;
};

// The status icon of the queue page, by the entry's status.
StatusIconLook statusIcon(InstallStatus status);

} // namespace tolvane
