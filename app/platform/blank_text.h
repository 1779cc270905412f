#pragma once

#include <QStringView>

#include <algorithm>

namespace tolvane {

// Whether a text is empty or holds only white space (Unicode's, as QChar::isSpace).
inline bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace tolvane
