#pragma once

#include <QString>

// The application core's Hebrew texts for the activity log, in one place.
namespace tolvane::texts {

using namespace Qt::StringLiterals;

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
// followed by the error
inline const QString saveFailed = u"שגיאה בשמירת הרשימה: "_s;

} // namespace tolvane::texts
