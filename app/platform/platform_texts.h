#pragma once

#include <QString>

// The Hebrew texts of the platform layer, word for word.
namespace tolvane::platform_texts {

using Qt::Literals::StringLiterals::operator""_s;

// Sent by a streamed run that reaches its time limit, whatever program it ran: %1 the limit
// (durationText), "פסק זמן (20 דקות) – winget נעצר" for the product's.
inline const QString timeLimitLine = u"פסק זמן (%1) – winget נעצר"_s;

// durationText's words: %1 a count.
inline const QString minutes = u"%1 דקות"_s;
inline const QString oneMinute = u"דקה אחת"_s;
inline const QString seconds = u"%1 שניות"_s;
inline const QString oneSecond = u"שנייה אחת"_s;

} // namespace tolvane::platform_texts
