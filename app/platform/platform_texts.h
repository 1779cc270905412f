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

// A child that could not be put into its Job Object (%1 the program, %2 the system's reason):
// what it starts is not ended with it.
inline const QString notInJob
    = u"לא ניתן לצרף את %1 ל-Job Object (%2): תהליכים שיפעיל לא ייעצרו יחד איתו"_s;

// Why a command for the desktop user was not run (refusalOfShellToken): %1 the shell's account,
// %2 ours.
inline const QString shellElevated
    = u"הפקודה לא הופעלה: מעטפת שולחן העבודה של %1 פועלת בהרשאות מנהל (UAC כבוי, או החשבון "
      u"המובנה Administrator), ואין ממנה הרשאות משתמש רגילות"_s;
inline const QString shellOfAnotherAccount
    = u"הפקודה לא הופעלה: שולחן העבודה שייך לחשבון אחר (%1) מזה ש-Tolvane פועלת בו (%2, "
      u"שסיסמתו הוקלדה לאישור הרשאות מנהל), ופקודה של %2 לא תופעל בחשבון של %1"_s;

} // namespace tolvane::platform_texts
