/*
 * Holds the programs page's user-facing strings as inline constants, so every file that includes
 * the header shares one object for each string. Many are fragments: a leading or trailing space or
 * punctuation mark shows they are joined with a number or name at run time. Texts with %1, %2 or
 * %3 are filled in with QString::arg in placeholder order.
 */
#pragma once

#include <QString>

// The texts of the programs page, its rows, its install bar and their dialogs.
namespace tolvane::uitext {

using Qt::Literals::StringLiterals::operator""_s;

// Header
inline const QString programsInList = u" תוכנות"_s;
// Fragments starting with a space follow a number or other text without a separator of their own.
inline const QString inTheList = u" ברשימה"_s;
inline const QString inTheCategory = u" בקטגוריה"_s;
inline const QString installedOnComputer = u" מותקנות במחשב"_s;
inline const QString dragHint = u" · גרור סמל של תוכנה לקטגוריה בצד כדי להעביר"_s;
// Starts and ends with separators, so it sits between a number before it and further text after
// it.
inline const QString installedFromList = u" תוכנות מהרשימה מותקנות במחשב · "_s;
inline const QString othersInstalled = u" חבילות נוספות מותקנות ולא ברשימה"_s;
inline const QString scanning = u"סורק..."_s;
inline const QString scanInstalled = u"סרוק מה מותקן"_s;
inline const QString addById = u"הוסף לפי מזהה"_s;

// Tool row
inline const QString selectAll = u"בחר הכול"_s;
inline const QString selectNotInstalled = u"בחר רק לא מותקנות"_s;
inline const QString hideInstalled = u"הסתר מותקנות"_s;
inline const QString filterPlaceholder = u"סינון ברשימה..."_s;
inline const QString noPrograms = u"אין תוכנות להצגה"_s;
inline const QString noInstalledPrograms = u"אין תוכנות מותקנות להצגה"_s;

// Others section
inline const QString othersHeading = u"מותקנות במחשב ולא ברשימה שלי ("_s;
inline const QString othersNote = u"חבילות ש-winget מזהה ויכול לנהל"_s;
// The quoted words repeat the scanInstalled button's text, so the two must change together.
inline const QString othersPressScan = u"לחץ \"סרוק מה מותקן\""_s;
inline const QString othersNone = u"אין"_s;
inline const QString addToList = u"הוסף לרשימה"_s;

// Add dialog
inline const QString addManualTitle = u"הוספת תוכנה לפי מזהה"_s;
inline const QString packageIdLabel = u"מזהה חבילה (Id)"_s;
inline const QString packageIdPlaceholder = u"למשל Google.Chrome"_s;
inline const QString displayNameLabel = u"שם לתצוגה"_s;
inline const QString optionalPlaceholder = u"אופציונלי"_s;
inline const QString sourceLabel = u"מקור"_s;

// Program row
inline const QString dragToCategory = u"גרור לקטגוריה בצד"_s;
inline const QString removeButton = u"הסר"_s;
inline const QString checking = u"בודק..."_s;
inline const QString installedLabel = u"מותקנת"_s;
inline const QString installedVersionPrefix = u"מותקנת · "_s;
inline const QString notInstalled = u"לא מותקנת"_s;
inline const QString tweaksTip = u"הגדרות התקנה/הסרה שקטה"_s;
inline const QString removeFromListTip = u"הסר מהרשימה"_s;
inline const QString locatingExecutable = u"מאתר את קובץ ההפעלה..."_s;
// %1 is filled in with a single value by arg.
inline const QString openProgramVia = u"פתח תוכנית (%1)"_s;
inline const QString noExecutable = u"פתח תוכנית – לא נמצא קובץ הפעלה"_s;
inline const QString locatingLocation = u"מאתר את מיקום הקובץ..."_s;
inline const QString openLocation = u"פתח מיקום קובץ"_s;
inline const QString locationUnknown = u"פתח מיקום קובץ – המיקום לא ידוע"_s;
// the program's own settings that this user did not confirm in Tolvane
inline const QString unconfirmed = u"לא אושר"_s;
inline const QString unconfirmedTip
    = u"ההגדרות השקטות של תוכנה זו לא אושרו ב-Tolvane ולא יופעלו עד שתאשר אותן בחלון ההגדרות:"_s;

// Context menu
inline const QString openProgram = u"פתח תוכנית"_s;
inline const QString removeFromComputer = u"הסר מהמחשב"_s;
inline const QString markForInstall = u"סמן להתקנה"_s;
inline const QString settingsAndCategory = u"הגדרות וקטגוריה"_s;

// Remove from the list
inline const QString removeFromListTitle = u"להסיר מהרשימה?"_s;
// Begins by closing a quotation mark, so the text placed before it must open one around the
// program's name.
inline const QString removeFromListText = u"\" תוסר מהרשימה בלבד. התוכנה עצמה לא תוסר מהמחשב."_s;

// Install bar
inline const QString removingVerb = u"מסיר"_s;
inline const QString installingVerb = u"מתקין"_s;
// Filled as verb, current number, total: with installingVerb, 2 and 5 it reads like "מתקין 2 מתוך
// 5...".
inline const QString progressOf = u"%1 %2 מתוך %3..."_s;
inline const QString selectedPrograms = u"נבחרו %1 תוכנות"_s;
inline const QString noneSelected = u"לא נבחרו תוכנות"_s;
// %1 is the count of ticked programs the button acts on, as is the count in the next text.
inline const QString removeSelected = u"הסר נבחרות (%1)"_s;
inline const QString installSelected = u"התקן נבחרות (%1)"_s;

// Install and uninstall confirmations
inline const QString installTitle = u"להתקין %1 תוכנות?"_s;
// Begins with a space because confirmInstall puts the installed count directly before it.
inline const QString alreadyInstalled = u" מהן כבר מותקנות – winget ינסה לעדכן אותן."_s;
inline const QString installNote
    = u"ההתקנה שקטה ורצה אחת אחרי השנייה. חלק מהתוכנות יבקשו אישור מנהל (UAC)."_s;
inline const QString installButton = u"התקן"_s;
// confirmUninstall fills %1 with the program's name when exactly one is removed.
inline const QString uninstallOneTitle = u"להסיר את %1 מהמחשב?"_s;
// Used for two or more programs, with %1 as their number.
inline const QString uninstallManyTitle = u"להסיר %1 תוכנות מהמחשב?"_s;
inline const QString uninstallIntro = u"התוכנות הבאות יוסרו מהמחשב:"_s;
inline const QString uninstallNote
    = u"ההסרה שקטה ורצה אחת אחרי השנייה. חלק מהתוכנות יבקשו אישור מנהל (UAC)."_s;
// The trailing space separates the bullet from the name that confirmInstall and confirmUninstall
// append.
inline const QString bullet = u"• "_s;

// Silent-settings dialog
inline const QString tweaksTitle = u"התקנה/הסרה שקטה – "_s;
inline const QString categoryLabel = u"קטגוריה"_s;
// Names winget's --override option as shown to the user; this text only labels the field.
inline const QString overrideLabel
    = u"Override להתקנה (winget --override, מחליף את פרמטרי המתקין)"_s;
inline const QString overridePlaceholder = u"ריק = ברירת מחדל של winget"_s;
inline const QString builtInOverrideNote
    = u"כרגע בשימוש ערך מובנה (מוצג באפור). השאר ריק כדי להמשיך להשתמש בו."_s;
inline const QString installArgsLabel = u"פרמטרים נוספים ל-winget install (למשל --scope machine)"_s;
inline const QString uninstallCommandLabel
    = u"פקודת הסרה מותאמת (שורת פקודה מלאה). ריק = אוטומטי"_s;
// Only a placeholder example of a full command line with a quoted path; it is never run.
inline const QString uninstallCommandPlaceholder = u"\"C:\\Program Files\\App\\uninst.exe\" /S"_s;
inline const QString unconfirmedNote
    = u"ההגדרות הבאות לא נשמרו ב-Tolvane (נכתבו בקובץ הרשימה או הגיעו מערכה), ולכן לא יופעלו "
      u"עד שתאשר אותן. בדוק אותן – לחיצה על \"שמור\" מאשרת אותן."_s;
// the settings' names above their texts in the unconfirmed note and tip
inline const QString overrideName = u"Override להתקנה:"_s;
inline const QString installArgsName = u"פרמטרים נוספים:"_s;
inline const QString uninstallCommandName = u"פקודת הסרה מותאמת:"_s;
// Describes the order of automatic removal methods to the user; nothing here applies that order.
inline const QString automaticRemoval
    = u"הסרה אוטומטית: QuietUninstallString מהרישום → MSI (/qn) → Inno (/VERYSILENT) → winget → NSIS (/S)."_s;

} // namespace tolvane::uitext
