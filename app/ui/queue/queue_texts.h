#pragma once

#include <QString>

// The texts of the queue page and its cards.
namespace tolvane::uitext {

using Qt::Literals::StringLiterals::operator""_s;

inline const QString removalQueue = u"תור הסרה"_s;
inline const QString queueNotStarted = u"עדיין לא הופעלה התקנה"_s;
// "{verb} {k} מתוך {n}"
inline const QString queueVerbRemoving = u"מסיר"_s;
inline const QString queueVerbInstalling = u"מתקין"_s;
inline const QString queueOf = u" מתוך "_s;
// %1 succeeded, %2 failed
inline const QString queueFinished = u"הסתיים: %1 הצליחו, %2 נכשלו"_s;
// after queueFinished when installs were not checked: %1 of them
inline const QString queueFinishedUnchecked = u", %1 לא נבדקו"_s;
inline const QString queueEmptyHint = u"סמן תוכנות בעמוד \"התוכנות שלי\" ולחץ \"התקן נבחרות\""_s;

// Queue card
inline const QString exitCodePrefix = u"קוד יציאה: "_s;

} // namespace tolvane::uitext
