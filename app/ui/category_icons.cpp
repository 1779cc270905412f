/*
 * Holds the fixed table of icon keys and glyphs that both the icon picker and catIcon read. The
 * keys view string literals, so they stay valid for the life of the program. catIcon searches the
 * table in order and falls back to 0xE838, the glyph of the "folder" entry.
 */
#include "ui/category_icons.h"

namespace tolvane {

const std::array<CategoryIcon, 25> categoryIcons = {{
    {u"folder", 0xE838},    {u"globe", 0xE774},   {u"chat", 0xE901},     {u"music", 0xEC4F},
    {u"video", 0xE714},     {u"photo", 0xEB9F},   {u"document", 0xE8A5}, {u"package", 0xE7B8},
    {u"toolbox", 0xECED},   {u"repair", 0xE90F},  {u"remote", 0xE8AF},   {u"shield", 0xEA18},
    {u"lock", 0xE72E},      {u"cloud", 0xE753},   {u"share", 0xE72D},    {u"code", 0xE943},
    {u"developer", 0xEC7A}, {u"library", 0xE8F1}, {u"settings", 0xE713}, {u"print", 0xE749},
    {u"game", 0xE7FC},      {u"mail", 0xE715},    {u"health", 0xE95E},   {u"tag", 0xE8EC},
    {u"more", 0xE712},
}};

Glyph catIcon(QStringView key)
{
    for (const CategoryIcon &icon : categoryIcons) {
        if (icon.key == key)
            return icon.glyph;
    }
    return 0xE838;
}

} // namespace tolvane
