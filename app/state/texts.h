#pragma once

#include <QString>

// The application core's Hebrew texts for the activity log, in one place.
namespace tolvane::texts {

using Qt::Literals::StringLiterals::operator""_s;

// loading: the list file could not be read, or a record was skipped
inline const QString readFailed = u"שגיאה בקריאת הרשימה: "_s;
// loading: followed by the backup's full path
inline const QString backedUp = u"גיבוי הרשימה הקודמת: "_s;
// the default category
inline const QString generalName = u"כללי"_s;
// %1 programs added, %2 categories in the list
inline const QString catalogMerged = u"קטלוג כלים: נוספו %1 תוכנות, %2 קטגוריות"_s;
inline const QString addedToList = u"נוספה לרשימה: %1 [%2] (%3)"_s;
inline const QString removedFromList = u"הוסרה מהרשימה: %1 [%2]"_s;
// between the program's and the category's name
inline const QString movedToCategory = u" הועברה לקטגוריה "_s;
// followed by the program's name
inline const QString tweaksUpdated = u"עודכנו הגדרות שקטות: "_s;
// followed by the name as typed
inline const QString categoryAdded = u"נוספה קטגוריה: "_s;
// name, " (", count, categoryDeletedMoved
inline const QString categoryDeleted = u"נמחקה קטגוריה: "_s;
inline const QString categoryDeletedMoved = u" תוכנות הועברו ל\"כללי\")"_s;
// followed by the error
inline const QString startupFailed = u"שגיאה בהפעלה: "_s;
// loading: followed by the path of the checked copy of a list that could not be used
inline const QString setAside = u"הקובץ שלא נקרא הועתק הצידה: "_s;
// loading: the unreadable list was replaced by the catalog (and is saved so)
inline const QString replacedByCatalog = u"הרשימה הוחלפה ברשימת הקטלוג"_s;
// loading: the catalog is shown, the list file stays as it is
inline const QString catalogNotSaved = u"מוצגת רשימת הקטלוג; קובץ הרשימה נשאר כפי שהוא"_s;
// why saves are refused: %1 the list file
inline const QString notSetAside = u"קובץ הרשימה לא נקרא ולא הועתק הצידה, ולכן לא יוחלף: %1"_s;
// why saves are refused: %1 the file's version, %2 the list file
inline const QString newerVersion = u"קובץ הרשימה נכתב בגרסה חדשה יותר (%1), ולכן לא יוחלף: %2"_s;
// why saves are refused: %1 the process that holds the list, %2 the list file
inline const QString listHeld
    = u"הרשימה פתוחה בתהליך אחר (%1), ולכן לא תישמר ולא יותקנו או יוסרו בה תוכנות: %2"_s;
// the window was closed while a queue ran
inline const QString closedMidQueue
    = u"החלון נסגר בזמן שהתור רץ – התוכנה הנוכחית נעצרה, והתור לא ימשיך"_s;
// followed by the error
inline const QString saveFailed = u"שגיאה בשמירת הרשימה: "_s;
// after a file's write failure, when the file was there before
inline const QString earlierFileKept = u" – הקובץ הקודם נשמר כפי שהיה"_s;
// ends a log line (or a line of tolvanectl) cut at its length limit
inline const QString lineCut = u"… (נחתך)"_s;
// the first line written to the log file after lines waiting for it were dropped: %1 lines
inline const QString logLinesDropped
    = u"%1 שורות יומן לא נכתבו לקובץ כשלא ניתן היה לכתוב אליו, ונמחקו מהזיכרון"_s;

// kit export: %1 programs, %2 the file's path
inline const QString kitExported = u"ייצוא ערכה: %1 תוכנות אל %2"_s;
// kit import: %1 the file's path, %2 programs added, %3 skipped, %4 categories created
inline const QString kitImported
    = u"ייבוא ערכה מ-%1: נוספו %2 תוכנות, דולגו %3, נוצרו %4 קטגוריות"_s;
// a program of the kit that was not added: %1 name, %2 id, %3 source, %4 the reason
inline const QString kitSkipped = u"   דולגה: %1 [%2] (%3) – %4"_s;
inline const QString kitSkipInList = u"כבר ברשימה"_s;
inline const QString kitSkipTwice = u"מופיעה בקובץ פעמיים"_s;
inline const QString kitSkipUnknownSource = u"מקור לא מוכר"_s;
// an added program's own setting, which is not used until confirmed: %1 name, %2 id, %3 the
// setting's key, %4 its text (escaped)
inline const QString kitUnconfirmed = u"   לא אושר: %1 [%2] – %3: %4"_s;
// followed by the error
inline const QString confirmFailed = u"שגיאה באישור ההגדרות השקטות: "_s;
// followed by the reason the file was refused
inline const QString kitRefused = u"ייבוא ערכה נדחה: "_s;
// reasons: %1 the file's size limit in MB; %1 the kit's programs, %2 the limit
inline const QString kitFileTooLarge = u"הקובץ גדול מ-%1 MB, הגודל המרבי של ערכה"_s;
inline const QString kitTooManyPrograms = u"בערכה %1 תוכנות, יותר מ-%2, המספר המרבי בערכה"_s;
// a program left out of an install because it is installed: %1 name, %2 id
inline const QString leftOutInstalled = u"כבר מותקנת, לא תותקן: %1 [%2]"_s;
// opening a program or its folder: %1 the program's list name, %2 the location
inline const QString openingLocation = u"פתיחת מיקום %1: %2"_s;
// %1 the program's list name, %2 the target, %3 where it was found
inline const QString openingProgram = u"פתיחת %1: %2 (%3)"_s;

} // namespace tolvane::texts
