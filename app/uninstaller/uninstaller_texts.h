#pragma once

// The uninstaller's messages to the queue's line callback (the queue logs them and shows them
// as the program's status), word for word. %1, %2: the values named beside each.

namespace tolvane::uninstaller_texts {

// The label of the user's own uninstall command ("custom command").
inline constexpr char16_t kCustomLabel[] = u"פקודה מותאמת";
// %1 the exit code: the custom command did not remove it, going on with other methods.
inline constexpr char16_t kCustomFailed[]
    = u"הפקודה המותאמת לא הסירה (קוד %1) – ממשיך לשיטות אחרות";
// %1 displayName, %2 keyName: found in the registry.
inline constexpr char16_t kFoundInRegistry[] = u"נמצא ברישום: %1 [%2]";
// AnyDesk --remove did not remove it, going on.
inline constexpr char16_t kAnyDeskFailed[] = u"AnyDesk --remove לא הסיר – ממשיך";
// %1 label, %2 exit code: was not removed, going on to winget.
inline constexpr char16_t kRegistryFailed[] = u"[%1] לא הוסרה (קוד %2) – ממשיך ל-winget";
// winget refused to remove a package of the user's as administrator: trying again without
// administrator rights.
inline constexpr char16_t kWingetRetryUnelevated[]
    = u"winget מסרב להסיר כמנהל תוכנה שהותקנה למשתמש בלבד – מנסה שוב בלי הרשאות מנהל";
// %1 the chain's limit ("30 דקות"): the removal stopped there, no further method is tried.
inline constexpr char16_t kChainLimitReached[]
    = u"ההסרה הופסקה: עברו %1, הזמן המרבי להסרת תוכנה – לא ינוסו שיטות נוספות";
// the chain's limit in whole minutes, or in seconds below a minute
inline constexpr char16_t kMinutes[] = u"%1 דקות";
inline constexpr char16_t kSeconds[] = u"%1 שניות";
// %1 label, %2 the failure's text: error.
inline constexpr char16_t kRunError[] = u"[%1] שגיאה: %2";

} // namespace tolvane::uninstaller_texts
