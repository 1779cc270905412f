#pragma once

#include <QString>

// The Hebrew texts of the platform layer, word for word.
namespace tolvane::platform_texts {

using Qt::Literals::StringLiterals::operator""_s;

// Sent by a streamed run that reaches its time limit, whatever program it ran.
inline const QString timeLimitLine = u"פסק זמן (20 דקות) – winget נעצר"_s;

} // namespace tolvane::platform_texts
