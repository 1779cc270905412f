#pragma once

#include <QString>

// The window's own texts, in one place so that they can be checked word for word.
namespace tolvane::uitext {

using Qt::Literals::StringLiterals::operator""_s;

inline const QString appTitle = u"מתקין תוכנות"_s;
inline const QString appSubtitle = u"Store + winget"_s;

// Navigation pane
inline const QString navApps = u"התוכנות שלי"_s;
inline const QString navInstalled = u"מותקנות"_s;
inline const QString navSearch = u"חיפוש בחנות"_s;
inline const QString navQueue = u"תור התקנה"_s;
inline const QString navLog = u"יומן"_s;
inline const QString categoriesHeading = u"קטגוריות"_s;
inline const QString newCategory = u"קטגוריה חדשה"_s;
inline const QString manageCategoriesTip = u"ניהול קטגוריות (שם, סמל, סדר, מחיקה)"_s;

// Status chip
inline const QString locatingWinget = u"מאתר את winget..."_s;
inline const QString chipWingetPrefix = u"winget "_s;
inline const QString chipAdmin = u" · מנהל"_s;
inline const QString chipNoAdmin = u" · ללא מנהל"_s;
inline const QString chipWingetMissing = u"winget לא נמצא"_s;

// Missing-winget bar
inline const QString wingetMissingTitle = u"winget לא נמצא במחשב"_s;
inline const QString wingetMissingText
    = u"כדי לחפש ולהתקין צריך את \"App Installer\" של מיקרוסופט. התקן אותו מהחנות ואז הפעל מחדש את התוכנה."_s;
inline const QString openAppInstaller = u"פתח את App Installer בחנות"_s;

// System check dialog, opened from the chip and the missing-winget bar
inline const QString systemCheck = u"בדיקת מערכת"_s;
inline const QString systemChecking = u"בודק את המערכת..."_s;
inline const QString checkAgain = u"בדוק שוב"_s;
inline const QString resetSourcesNote
    = u"מריץ winget source reset --force: כל מקורות winget יחזרו להגדרות ברירת המחדל, ומקורות שנוספו יוסרו"_s;

// Start-up error bar: the step's error follows, as the log has it.
inline const QString startupFailedTitle = u"שגיאה בהפעלה"_s;
// Failed-save bar: the save's error follows, as the log has it.
inline const QString saveFailedTitle = u"שמירת הרשימה נכשלה"_s;
// Log-file bar: what is kept, then the file and the system's error.
inline const QString logFileFailedTitle = u"כתיבת היומן לקובץ נכשלה"_s;
inline const QString logFileFailedText
    = u"השורות החדשות נשמרות בזיכרון וייכתבו לקובץ כשהכתיבה תתאפשר שוב. "_s;

// Queue status label
inline const QString statusWaiting = u"ממתינה"_s;
inline const QString statusInstalling = u"מתקינה"_s;
inline const QString statusRemoving = u"מסירה"_s;
inline const QString statusDone = u"הושלמה"_s;
inline const QString statusRemoved = u"הוסרה"_s;
inline const QString statusFailed = u"נכשלה"_s;
// %1 the exit code
inline const QString statusFailedCode = u"נכשלה (%1)"_s;
inline const QString statusSkipped = u"דולגה"_s;
inline const QString statusUnchecked = u"לא נבדקה"_s;

// Log page
inline const QString logTitle = u"יומן"_s;
inline const QString copy = u"העתק"_s;
inline const QString openFolder = u"פתח תיקייה"_s;

// Category dialogs
inline const QString manageCategories = u"ניהול קטגוריות"_s;
inline const QString close = u"סגור"_s;
inline const QString editCategory = u"עריכת קטגוריה"_s;
inline const QString nameLabel = u"שם"_s;
inline const QString namePlaceholder = u"למשל: כלים לעבודה"_s;
inline const QString iconLabel = u"סמל"_s;
inline const QString cancel = u"ביטול"_s;
inline const QString add = u"הוסף"_s;
inline const QString save = u"שמור"_s;
// %1 the category's name
inline const QString deleteCategoryTitle = u"למחוק את הקטגוריה \"%1\"?"_s;
// %1 the number of programs in the category
inline const QString deleteCategoryMoved
    = u"%1 תוכנות שבקטגוריה יועברו ל\"כללי\". שום תוכנה לא תוסר מהמחשב."_s;
inline const QString categoryEmpty = u"הקטגוריה ריקה."_s;
inline const QString deleteButton = u"מחק"_s;
// The stop button of the install bar and of the queue page
inline const QString stopAfterCurrent = u"עצור אחרי הנוכחית"_s;

} // namespace tolvane::uitext
