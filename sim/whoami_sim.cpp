// whoami /groups, as Windows 10/11 prints it for a local administrator account: the token of
// an elevated process carries the High mandatory level, a filtered one (the machine's user is
// not elevated, or this run has the desktop user's own token) the Medium level with the
// Administrators group "for deny only".
#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// One printed row; attributes are empty for the mandatory-label row.
struct Group
{
    QString name, type, sid, attributes;
};

// leftJustified pads with blanks to the width but never cuts a longer text, which would then push
// that row's later columns right.
QString pad(const QString &text, qsizetype width)
{
    return text.leftJustified(width, u' ');
}

void printGroupTable(const QList<Group> &groups)
{
    // Widths for name, type, SID and attributes; the fourth is used only for the '=' underline,
    // since the attributes column is never padded.
    const qsizetype widths[] = {61, 16, 12, 63};
    printLine(QString());
    printLine(u"GROUP INFORMATION"_s);
    printLine(u"-----------------"_s);
    printLine(QString());
    printLine(pad(u"Group Name"_s, widths[0]) + u' ' + pad(u"Type"_s, widths[1]) + u' '
              + pad(u"SID"_s, widths[2]) + u' ' + u"Attributes"_s);
    printLine(QString(widths[0], u'=') + u' ' + QString(widths[1], u'=') + u' '
              + QString(widths[2], u'=') + u' ' + QString(widths[3], u'='));
    for (const Group &g : groups) {
        const QString line = pad(g.name, widths[0]) + u' ' + pad(g.type, widths[1]) + u' '
                             + pad(g.sid, widths[2]) + u' ' + g.attributes;
        // In the label row the padded SID and its separator blank end the line; trimming also
        // removes leading blanks, which no row here has.
        printLine(line.endsWith(u' ') ? line.trimmed()
                                      : line); // no trailing blank after an empty cell
    }
}

} // namespace

qint64 runWhoami(Machine &machine, const QStringList &args)
{
    const QJsonObject whoami = machine.data().value(u"whoami").toObject();
    // "fails" is checked before the arguments, so it wins even over a bad argument.
    if (whoami.value(u"fails").toBool()) {
        printErrLine(u"ERROR: Unable to get group membership information."_s);
        return 1;
    }
    // Only a single "/groups", in any case, is accepted; no argument or extra ones give the
    // invalid-option error quoting the first argument, empty when there is none.
    if (args.size() != 1 || args.first().compare(u"/groups", Qt::CaseInsensitive) != 0) {
        printErrLine(u"ERROR: Invalid argument/option - '%1'."_s.arg(args.value(0)));
        printErrLine(u"Type \"WHOAMI /?\" for usage."_s);
        return 1;
    }
    // Elevation decides three rows: the two administrator groups are enabled (Administrators also
    // as group owner) or deny-only, and the last row is the High or Medium label.
    const bool elevated = machine.runsElevated();
    const QString enabled = u"Mandatory group, Enabled by default, Enabled group"_s;
    QList<Group> groups = {
        {u"Everyone"_s, u"Well-known group"_s, u"S-1-1-0"_s, enabled},
        {u"NT AUTHORITY\\Local account and member of Administrators group"_s, u"Well-known group"_s,
         u"S-1-5-114"_s, elevated ? enabled : u"Group used for deny only"_s},
        {u"BUILTIN\\Administrators"_s, u"Alias"_s, u"S-1-5-32-544"_s,
         elevated ? enabled + u", Group owner"_s : u"Group used for deny only"_s},
        {u"BUILTIN\\Users"_s, u"Alias"_s, u"S-1-5-32-545"_s, enabled},
        {u"NT AUTHORITY\\INTERACTIVE"_s, u"Well-known group"_s, u"S-1-5-4"_s, enabled},
        {u"CONSOLE LOGON"_s, u"Well-known group"_s, u"S-1-2-1"_s, enabled},
        {u"NT AUTHORITY\\Authenticated Users"_s, u"Well-known group"_s, u"S-1-5-11"_s, enabled},
        {u"NT AUTHORITY\\This Organization"_s, u"Well-known group"_s, u"S-1-5-15"_s, enabled},
        {u"NT AUTHORITY\\Local account"_s, u"Well-known group"_s, u"S-1-5-113"_s, enabled},
        {u"LOCAL"_s, u"Well-known group"_s, u"S-1-2-0"_s, enabled},
        {u"NT AUTHORITY\\NTLM Authentication"_s, u"Well-known group"_s, u"S-1-5-64-10"_s, enabled},
        elevated ? Group{u"Mandatory Label\\High Mandatory Level"_s, u"Label"_s, u"S-1-16-12288"_s,
                         QString()}
                 : Group{u"Mandatory Label\\Medium Mandatory Level"_s, u"Label"_s, u"S-1-16-8192"_s,
                         QString()},
    };
    printGroupTable(groups);
    return 0;
}

} // namespace winsim
