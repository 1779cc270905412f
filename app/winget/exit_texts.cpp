#include "winget/exit_texts.h"

#include "platform/duration_text.h"

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// %1 is {hex}, %2 is {code}.
QString fill(const QString &text, qint64 code)
{
    return QString(text)
        .replace(u"%1"_s, exitCodeHex(code))
        .replace(u"%2"_s, QString::number(code));
}

} // namespace

QString exitCodeHex(qint64 code)
{
    return u"0x"_s + QString::number(quint32(code), 16).toUpper();
}

QString describeExitCode(qint64 code, std::chrono::milliseconds limit)
{
    switch (quint32(code)) {
    case 0x00000000u:
        return u"הותקנה בהצלחה"_s;
    case 0x800704C7u:
        return fill(u"בוטל על ידי המשתמש (%1)"_s, code);
    // winget's INSTALLER_HASH_MISMATCH; SOURCE_AGREEMENTS_NOT_ACCEPTED is 0x8A150046.
    case 0x8A150011u:
        return fill(u"ה-hash של קובץ ההתקנה אינו תואם (%1)"_s, code);
    case 0x8A150046u:
        return fill(u"אין הסכמה לתנאי המקור (%1)"_s, code);
    case 0x8A150014u:
        return fill(u"החבילה לא נמצאה במקור (%1)"_s, code);
    case 0x8A15002Bu:
        return fill(u"כבר מותקנת, אין עדכון זמין (%1)"_s, code);
    case 0x8A150061u:
        return fill(u"כבר מותקנת (%1)"_s, code);
    case 0x8A150109u:
        return fill(u"הותקנה - נדרשת הפעלה מחדש (%1)"_s, code);
    // UPDATE_INSTALL_TECHNOLOGY_MISMATCH: the update comes with another installer technology,
    // which cannot upgrade the one installed.
    case 0x8A15008Eu:
        return fill(
            u"העדכון משתמש בטכנולוגיית התקנה אחרת – יש להסיר את התוכנה ואז להתקין אותה מחדש (%1)"_s,
            code);
    case 0xFFFFFFFEu:
        return u"פסק זמן – ההתקנה לא הסתיימה תוך %1"_s.arg(durationText(limit));
    default:
        return fill(u"נכשלה, קוד יציאה %2 (%1)"_s, code);
    }
}

QString describeUninstallCode(qint64 code, std::chrono::milliseconds limit)
{
    switch (quint32(code)) {
    case 0x00000000u:
        return u"הוסרה בהצלחה"_s;
    case 0x8A150014u:
        return fill(u"לא נמצאה מותקנת (%1)"_s, code);
    case 0x8A150109u:
        return fill(u"הוסרה - נדרשת הפעלה מחדש (%1)"_s, code);
    // ADMIN_CONTEXT_ACTION_PROHIBITED: a program installed for the user only is not removed
    // with administrator rights; the user removes it, signed in, without them.
    case 0x8A15007Du:
        return fill(u"תוכנה שהותקנה למשתמש בלבד אינה מוסרת בהרשאות מנהל – יש להסיר אותה "
                    u"מ'הגדרות' > 'אפליקציות' בחשבון המשתמש, בלי הרשאות מנהל (%1)"_s,
                    code);
    case 0xFFFFFFFEu:
        return u"פסק זמן – ההסרה לא הסתיימה תוך %1"_s.arg(durationText(limit));
    default:
        return fill(u"ההסרה נכשלה, קוד יציאה %2 (%1)"_s, code);
    }
}

} // namespace tolvane
