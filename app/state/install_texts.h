#pragma once

#include <QString>

// The Hebrew texts of the start-up findings, the installed-state scan, the search, the queue
// and the hand-over report, in one place. The dashes in elevated, stopRequested and the two
// verified texts are U+2013; the three leading blanks are part of the output, error and result
// lines.
namespace tolvane::texts {

using Qt::Literals::StringLiterals::operator""_s;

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
// the queue's summary: queueEnded, then queueEndedUnchecked and queueEndedRestart when there
// are such programs, inside queueEndedFrame
// %1 removal or installation, %2 done, %3 failed
inline const QString queueEnded = u"סיום %1: %2 הצליחו, %3 נכשלו"_s;
// %1 programs whose install the closing check could not confirm
inline const QString queueEndedUnchecked = u", %1 לא נבדקו"_s;
// %1 programs that need a restart
inline const QString queueEndedRestart = u", %1 דורשות הפעלה מחדש"_s;
inline const QString queueEndedFrame = u"=== %1 ==="_s;
// the queue's last line when programs need a restart: %1 removal or installation, %2 how many
inline const QString restartNeeded = u"נדרשת הפעלה מחדש של המחשב כדי להשלים את ה%1 של %2 תוכנות"_s;
// %1 removing or installing, %2 name, %3 id, %4 source
inline const QString entryStarted = u"%1: %2 [%3] ממקור %4"_s;
inline const QString removing = u"מסיר"_s;
inline const QString installing = u"מתקין"_s;
inline const QString outputIndent = u"   "_s;
// followed by the error
inline const QString runFailed = u"   שגיאה בהפעלת winget: "_s;
// followed by the entry's final status text
inline const QString entryResult = u"   תוצאה: "_s;
// an update attempt that ended with a failure code and left the old version: %1 the version
inline const QString versionUnchanged = u"   הגרסה המותקנת לא השתנתה (%1) – העדכון לא הותקן"_s;
// no queue starts while another process holds the list (the log line and the buttons' tip): %1
// that process
inline const QString queueHeldElsewhere
    = u"התקנה והסרה אינן זמינות כאן: הרשימה פתוחה בתהליך אחר (%1)"_s;
// an install that ended 1618 (another installation in progress), waited for and tried again
inline const QString installInProgressRetry = u"   התקנה אחרת פעילה (1618): ממתין ומנסה שוב"_s;
inline const QString stopRequested = u"התבקשה עצירה – התור ייעצר אחרי התוכנה הנוכחית"_s;
// an install that winget reported done but that the closing rescan did not find: %1 name, %2 id
inline const QString notOnComputer
    = u"נכשלה: %1 [%2] – winget דיווח על הצלחה, אך התוכנה לא נמצאת במחשב"_s;
// an install that winget reported done when the closing rescan could not answer: %1 name, %2 id
inline const QString notChecked = u"לא נבדקה: %1 [%2] – הסריקה בסוף התור לא ענתה"_s;

// a program's own settings that this user did not confirm in Tolvane: %1 their keys
inline const QString settingsSkipped
    = u"   הגדרות שלא אושרו ב-Tolvane לא בשימוש: %1 (לאישור: הגדרות התוכנה ← \"שמור\")"_s;
inline const QString settingsTrusted
    = u"   הגדרות שלא אושרו ב-Tolvane בשימוש בכל זאת (--trust-list-settings): %1"_s;

// ---- queue: an entry's status text
inline const QString statusWaiting = u"ממתינה"_s;
inline const QString statusSkipped = u"דולגה (נעצר)"_s;
inline const QString statusInstalling = u"מתקינה..."_s;
inline const QString statusRemoving = u"מסירה..."_s;
inline const QString statusVerifyingInstall = u"מאמת התקנה..."_s;
inline const QString statusVerifyingRemoval = u"מאמת הסרה..."_s;
// followed by the describe text of the exit code
inline const QString statusVerifiedInstalled = u"מותקנת (אומת ב-winget list) – "_s;
inline const QString statusNotOnComputer = u"winget דיווח על הצלחה, אך התוכנה לא נמצאת במחשב"_s;
inline const QString statusNotChecked = u"הותקנה לפי winget, לא נבדקה – הסריקה בסוף התור לא ענתה"_s;
// followed by the exit code in decimal
inline const QString statusVerifiedRemoved = u"הוסרה (אומת ב-winget list) – קוד "_s;

// ---- hand-over report
// at start-up, when the last queue run was cut short: %1 when it started
inline const QString runInterrupted
    = u"התור הקודם, שהחל ב-%1, נקטע לפני סיומו; תוצאותיו עד אז נשמרו ברשימה ובדוח המסירה"_s;
// followed by the report file's full path
inline const QString reportSaved = u"דוח מסירה נשמר: "_s;
// followed by the error
inline const QString reportFailed = u"שגיאה בכתיבת דוח המסירה: "_s;
inline const QString reportTitle = u"דוח מסירה"_s;
inline const QString reportComputer = u"מחשב"_s;
inline const QString reportUser = u"משתמש"_s;
inline const QString reportDate = u"תאריך ושעה"_s;
inline const QString reportOperation = u"פעולה"_s;
inline const QString reportTolvaneVersion = u"גרסת Tolvane"_s;
inline const QString reportWingetVersion = u"גרסת winget"_s;
// %1 done, %2 failed, %3 skipped
inline const QString reportCounts = u"%1 הצליחו, %2 נכשלו, %3 דולגו"_s;
// %1 installs that were not checked
inline const QString reportUncheckedCount = u"%1 לא נבדקו"_s;
// %1 programs that a run cut short did not finish
inline const QString reportUnfinishedCount = u"%1 לא הסתיימו"_s;
// the report of a run that was cut short
inline const QString reportInterrupted
    = u"התור נקטע לפני סיומו: אלה התוצאות שנשמרו אחרי התוכנה האחרונה שהסתיימה, והסריקה שבסוף התור לא נעשתה."_s;
// %1 programs that need a restart
inline const QString reportRestartCount = u"%1 דורשות הפעלה מחדש"_s;
inline const QString reportPrograms = u"התוכנות"_s;
inline const QString reportColumnName = u"תוכנה"_s;
inline const QString reportColumnId = u"מזהה"_s;
inline const QString reportColumnSource = u"מקור"_s;
inline const QString reportColumnBefore = u"גרסה לפני"_s;
inline const QString reportColumnAfter = u"גרסה אחרי"_s;
inline const QString reportColumnResult = u"תוצאה"_s;
inline const QString reportColumnRestart = u"הפעלה מחדש"_s;
inline const QString reportOutcomeDone = u"הצליחה"_s;
inline const QString reportOutcomeVerified = u"הצליחה (אומתה אחרי קוד כישלון)"_s;
inline const QString reportOutcomeFailed = u"נכשלה"_s;
inline const QString reportOutcomeSkipped = u"דולגה"_s;
inline const QString reportOutcomeUnchecked = u"הותקנה, לא נבדקה"_s;
inline const QString reportOutcomeUnfinished = u"לא הסתיימה"_s;
inline const QString reportRestartRequired = u"נדרשת"_s;
inline const QString reportNoVersion = u"—"_s;
inline const QString reportLeftToDo = u"מה נותר לעשות"_s;
// %1 the program's name, %2 the result text
inline const QString reportRetryInstall = u"להתקין שוב: %1 – %2"_s;
inline const QString reportRetryRemoval = u"להסיר שוב: %1 – %2"_s;
// %1 the program's name
inline const QString reportSkippedInstall = u"לא הותקנה (התור נעצר): %1"_s;
inline const QString reportSkippedRemoval = u"לא הוסרה (התור נעצר): %1"_s;
inline const QString reportUnfinishedInstall = u"לא הותקנה (התור נקטע): %1"_s;
inline const QString reportUnfinishedRemoval = u"לא הוסרה (התור נקטע): %1"_s;
// %1 the program's name
inline const QString reportCheckInstall = u"לבדוק שהותקנה: %1"_s;
// %1 programs that need it
inline const QString reportRestartTodo = u"להפעיל מחדש את המחשב (%1 תוכנות דורשות זאת)"_s;
inline const QString reportNothingLeft = u"לא נותר דבר לעשות."_s;

} // namespace tolvane::texts
