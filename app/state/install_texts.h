#pragma once

#include <QString>

// The Hebrew texts of the start-up findings, the installed-state scan, the search and the
// queue, in one place. The dashes in elevated, stopRequested and the two verified texts are
// U+2013; the three leading blanks are part of the output, error and result lines.
namespace tolvane::texts {

using namespace Qt::StringLiterals;

// ---- start-up
inline const QString elevated = u"רץ כמנהל – ללא חלונות UAC נוספים"_s;
inline const QString notElevated = u"רץ ללא הרשאות מנהל"_s;
// %1 the executable, %2 its version
inline const QString wingetFound = u"winget נמצא: %1 (%2)"_s;
inline const QString wingetMissing = u"winget לא נמצא במחשב"_s;

// ---- installed-state scan
// %1 every installed id the scan found
inline const QString scanned = u"סריקת תוכנות מותקנות: %1 חבילות מזוהות"_s;
// followed by the error
inline const QString scanFailed = u"שגיאה בסריקה: "_s;
// %1 programs with a launch target, %2 programs resolved
inline const QString launchTargetsFound = u"איתור קבצי הפעלה: %1 מתוך %2 תוכנות מותקנות"_s;

// ---- search
// %1 the source; followed by the error
inline const QString searchFailed = u"שגיאת חיפוש ב-%1: "_s;
// %1 the query, %2 the number of results
inline const QString searched = u"חיפוש \"%1\": %2 תוצאות"_s;

// ---- queue: log
inline const QString removal = u"הסרה"_s;
inline const QString installation = u"התקנה"_s;
// %1 removal or installation, %2 the number of programs
inline const QString queueStarted = u"=== התחלת %1 של %2 תוכנות ==="_s;
// %1 removal or installation, %2 done, %3 failed
inline const QString queueEnded = u"=== סיום %1: %2 הצליחו, %3 נכשלו ==="_s;
// %1 removing or installing, %2 name, %3 id, %4 source
inline const QString entryStarted = u"%1: %2 [%3] ממקור %4"_s;
inline const QString removing = u"מסיר"_s;
inline const QString installing = u"מתקין"_s;
inline const QString outputIndent = u"   "_s;
// followed by the error
inline const QString runFailed = u"   שגיאה בהפעלת winget: "_s;
// followed by the entry's final status text
inline const QString entryResult = u"   תוצאה: "_s;
inline const QString stopRequested = u"התבקשה עצירה – התור ייעצר אחרי התוכנה הנוכחית"_s;

// ---- queue: an entry's status text
inline const QString statusWaiting = u"ממתינה"_s;
inline const QString statusSkipped = u"דולגה (נעצר)"_s;
inline const QString statusInstalling = u"מתקינה..."_s;
inline const QString statusRemoving = u"מסירה..."_s;
inline const QString statusVerifyingInstall = u"מאמת התקנה..."_s;
inline const QString statusVerifyingRemoval = u"מאמת הסרה..."_s;
// followed by the describe text of the exit code
inline const QString statusVerifiedInstalled = u"מותקנת (אומת ב-winget list) – "_s;
// followed by the exit code in decimal
inline const QString statusVerifiedRemoved = u"הוסרה (אומת ב-winget list) – קוד "_s;

} // namespace tolvane::texts
