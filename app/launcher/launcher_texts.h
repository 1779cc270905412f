#pragma once

#include <QString>

// The Hebrew texts of the launch resolution: where a program's answer was found, as its row
// shows it.
namespace tolvane::launcher_texts {

using Qt::Literals::StringLiterals::operator""_s;

// followed by the shortcut's name
inline const QString viaShortcut = u"קיצור דרך: "_s;
inline const QString viaDisplayIcon = u"רישום (DisplayIcon)"_s;
inline const QString viaAppPaths = u"App Paths"_s;
inline const QString viaInstallFolder = u"תיקיית ההתקנה"_s;
inline const QString viaInstallFolderOnly = u"רק תיקיית ההתקנה ידועה"_s;
inline const QString viaStartMenu = u"תפריט התחל"_s;
inline const QString viaNothing = u"לא נמצא קובץ הפעלה"_s;

} // namespace tolvane::launcher_texts
