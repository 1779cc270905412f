/*
 * Holds the fixed Hebrew strings for the system check's titles, verdicts and next steps, grouped
 * by check in the order runSystemChecks runs them. The check functions fill entries that contain
 * %1 or %2 with QString::arg, and the result goes into a SystemCheck unchanged.
 */
#pragma once

#include <QString>

// The system check's Hebrew texts, word for word.
namespace tolvane::system_check_texts {

using Qt::Literals::StringLiterals::operator""_s;

inline const QString passed = u"תקין"_s;
inline const QString warning = u"אזהרה"_s;
inline const QString failed = u"נכשל"_s;

inline const QString elevationTitle = u"הרשאות מנהל"_s;
inline const QString elevated = u"התוכנה פועלת עם הרשאות מנהל"_s;
inline const QString notElevated = u"התוכנה פועלת ללא הרשאות מנהל"_s;
inline const QString elevateStep
    = u"סגור את התוכנה והפעל אותה שוב כמנהל (לחיצה ימנית ← \"הפעל כמנהל\")"_s;

inline const QString wingetTitle = u"winget"_s;
// %1 the version, %2 the era
inline const QString wingetVerified = u"נמצא ואומת, גרסה %1 – %2"_s;
inline const QString eraClassic = u"לפני 1.29: ההתקדמות נקראת מהפלט"_s;
inline const QString eraModern = u"1.29 ומעלה: ההתקדמות נקראת ממסוף"_s;
// The verdicts from here to wingetSilent match the alias cases in wingetCheck; only wingetMissing
// is paired with installAppInstallerStep, and the others are paired with
// reinstallAppInstallerStep.
inline const QString wingetMissing = u"winget לא נמצא במחשב"_s;
inline const QString wingetNotAnAlias = u"הקובץ אינו הכינוי של App Installer, ולכן לא הופעל"_s;
// %1 the package the alias names
inline const QString wingetOtherPackage = u"הכינוי שייך לחבילה אחרת (%1), ולכן לא הופעל"_s;
// the check's detail is the alias's target
inline const QString wingetTargetOutside
    = u"הכינוי מפנה אל מחוץ לתיקיית WindowsApps, ולכן לא הופעל"_s;
inline const QString wingetSilent = u"winget לא ענה לבדיקת הגרסה"_s;
inline const QString installAppInstallerStep
    = u"התקן את \"App Installer\" מחנות Microsoft ובדוק שוב"_s;
inline const QString reinstallAppInstallerStep
    = u"התקן מחדש את \"App Installer\" מחנות Microsoft ובדוק שוב"_s;

inline const QString sourcesTitle = u"מקורות winget"_s;
inline const QString sourcesAnswer = u"המקורות עונים"_s;
// %1 winget's exit code and what it means
inline const QString sourcesFail = u"המקורות לא עונים (%1)"_s;
// Goes with CheckRepair::ResetSources, so a failed sources check offers the reset.
inline const QString resetSourcesStep
    = u"אפס את המקורות (winget source reset --force): כל המקורות יחזרו להגדרות ברירת המחדל"_s;
// Used instead of running winget source list when winget was not found, with fixWingetFirst as the
// next step.
inline const QString sourcesUnchecked = u"לא נבדקו: winget לא נמצא"_s;
inline const QString fixWingetFirst = u"תקן קודם את winget"_s;
inline const QString resetSources = u"איפוס מקורות"_s;
inline const QString sourcesReset = u"המקורות אופסו"_s;
// %1 what went wrong
inline const QString sourcesResetFailed = u"איפוס המקורות נכשל: %1"_s;

inline const QString consoleTitle = u"מסוף מדומה"_s;
inline const QString consoleWorks = u"תוכנה שרצה במסוף מדומה נקראת כראוי"_s;
inline const QString consoleUnsupported = u"Windows זה אינו מספק מסוף מדומה"_s;
// %1 what went wrong
inline const QString consoleFailed = u"הטקסט שנכתב במסוף המדומה לא נקרא: %1"_s;
// Fills consoleFailed's %1 when cmd finished but the marker line never came back; an unfinished
// run gets runFailureText instead.
inline const QString consoleNoText = u"לא הגיע טקסט"_s;
inline const QString consoleStep
    = u"התקדמות של winget 1.29 ומעלה לא תוצג; עדכן את Windows (נדרש Windows 10 גרסה 1809 ומעלה)"_s;

inline const QString unelevatedTitle = u"הפעלה בהרשאות המשתמש"_s;
inline const QString unelevatedWorks = u"תוכנה שמופעלת בהרשאות המשתמש רצה ללא הרשאות מנהל"_s;
// Chosen when whoami /groups, run with the desktop user's token, still lists a high integrity
// level.
inline const QString unelevatedElevated = u"תוכנה שמופעלת בהרשאות המשתמש רצה עם הרשאות מנהל"_s;
inline const QString uacStep
    = u"ייתכן שבקרת חשבון המשתמש (UAC) כבויה: הפעל אותה והפעל מחדש את המחשב"_s;
// %1 what went wrong
inline const QString unelevatedFailed = u"לא ניתן להפעיל תוכנה בהרשאות המשתמש: %1"_s;
inline const QString desktopStep
    = u"היכנס לשולחן העבודה כמשתמש הרגיל ובדוק שוב; תוכנות שהותקנו למשתמש בלבד לא יוסרו עד אז"_s;

inline const QString treeTitle = u"עצירת תהליכים"_s;
inline const QString treeEnded = u"תוכנה שנעצרת נעצרת יחד עם התהליכים שהפעילה"_s;
// The parenthesis is accurate because treeCheck ends the surviving child itself before it returns
// this verdict.
inline const QString treeSurvived
    = u"תהליך שהופעל נשאר פועל אחרי שהתוכנה שהפעילה אותו נעצרה (הוא נעצר עכשיו)"_s;
// %1 what went wrong
inline const QString treeUnchecked = u"לא ניתן היה לבדוק: %1"_s;
// Used when the PowerShell printed no positive process id on its first output line, which makes
// the outcome a warning.
inline const QString treeNoChild = u"התוכנה לא דיווחה על התהליך שהפעילה"_s;
inline const QString treeStep
    = u"התקנה שנעצרה עלולה להמשיך ברקע ולעכב את הבאה; אם התקנה נתקעת, הפעל מחדש את המחשב"_s;

inline const QString dataFolderTitle = u"תיקיית הנתונים"_s;
inline const QString dataFolderWritable = u"ניתן לכתוב בתיקייה"_s;
inline const QString dataFolderNotWritable = u"לא ניתן לכתוב בתיקייה"_s;
inline const QString dataFolderStep
    = u"בדוק את ההרשאות של התיקייה ואת המקום הפנוי; עד אז הרשימה והיומן לא יישמרו"_s;

inline const QString diskTitle = u"מקום פנוי"_s;
// %1 the amount ("12.4 ג״ב"), %2 the drive or folder
inline const QString diskEnough = u"פנויים %1 ב-%2"_s;
// Serves both the failure below 1 GB and the warning below 5 GB; diskEnough covers 5 GB and above.
inline const QString diskLow = u"פנויים רק %1 ב-%2"_s;
// Used when the storage behind the install folder is not valid; the outcome is a warning with no
// next step.
inline const QString diskUnknown = u"לא ניתן לדעת כמה מקום פנוי ב-%1"_s;
inline const QString diskStep = u"פנה מקום בכונן לפני שמתקינים תוכנות"_s;

} // namespace tolvane::system_check_texts
