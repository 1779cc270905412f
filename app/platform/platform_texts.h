#pragma once

#include <QString>

// The Hebrew texts of the platform layer, word for word.
namespace tolvane::platform_texts {

using Qt::Literals::StringLiterals::operator""_s;

// Sent by a streamed run that reaches its time limit, whatever program it ran.
inline const QString timeLimitLine = u"פסק זמן (20 דקות) – winget נעצר"_s;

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
