#pragma once

#include <QString>

// The texts of the store search page and its result cards.
namespace tolvane::uitext {

using Qt::Literals::StringLiterals::operator""_s;

inline const QString searchSubtitle
    = u"חפש ב-Microsoft Store ובמאגר winget והוסף תוכנות לרשימה שלך"_s;
inline const QString searchPlaceholder = u"שם תוכנה, למשל: discord, photoshop, python..."_s;
inline const QString allSources = u"כל המקורות"_s;
inline const QString categoryComboTip = u"לאיזו קטגוריה להוסיף"_s;
inline const QString searchButton = u"חפש"_s;
inline const QString searching = u"מחפש..."_s;
inline const QString searchPrompt = u"הקלד שם תוכנה ולחץ Enter"_s;
// %1 the query
inline const QString noResultsFor = u"לא נמצאו תוצאות עבור \"%1\""_s;

// Result card
// %1 the package id, %2 its version
inline const QString idAndVersion = u"%1  ·  %2"_s;
inline const QString inList = u"ברשימה"_s;
inline const QString addToList = u"הוסף לרשימה"_s;

} // namespace tolvane::uitext
