#include "winget/installed_info.h"

namespace tolvane {

namespace {

// U+2000 to U+206F: blanks, dashes, quotation marks, "…" and the like, none of them with a case.
bool isGeneralPunctuation(char16_t c)
{
    return c >= 0x2000 && c <= 0x206F;
}

} // namespace

const QString &IdKeys::keyOf(const QString &id)
{
    // Ids are almost always ASCII, with at most the "…" of a cell winget cut short: lower-cased
    // here in one pass. Any other id goes through QString::toLower.
    const auto *const chars = reinterpret_cast<const char16_t *>(id.constData());
    const qsizetype size = id.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80 && !isGeneralPunctuation(c)) {
            m_key = id.toLower();
            return m_key;
        }
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return id;
    m_key.resize(size); // keeps the storage of the last key unless a copy of it was kept
    char16_t *const out = reinterpret_cast<char16_t *>(m_key.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = chars[i] >= u'A' && chars[i] <= u'Z' ? chars[i] + (u'a' - u'A') : chars[i];
    return m_key;
}

QString InstalledInfo::keyOf(const QString &id)
{
    IdKeys keys;
    return keys.keyOf(id);
}

} // namespace tolvane
