#pragma once

#include "ui/glyph.h"

#include <QStringView>

#include <array>

namespace tolvane {

struct CategoryIcon
{
    QStringView key;
    Glyph glyph;
};

// The icon keys a category may carry, in the order the icon picker offers them.
extern const std::array<CategoryIcon, 25> categoryIcons;

// The glyph of an icon key; the "folder" glyph U+E838 for a key that is not in the table.
Glyph catIcon(QStringView key);

} // namespace tolvane
