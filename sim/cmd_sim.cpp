// cmd /c: the commands Tolvane gives the command interpreter, "start "" TARGET" for the Store
// link and "echo TEXT" for the system check's pseudo-console, plus cmd's answer to anything
// else.
#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

qint64 runCmd(Machine &, const QStringList &args)
{
    if (args.size() >= 2 && args.at(0).compare(u"/c", Qt::CaseInsensitive) == 0) {
        const QString command = args.at(1).toLower();
        if (command == u"start")
            return 0; // recorded with the call; the target opens elsewhere
        if (command == u"echo") {
            printLine(args.mid(2).join(u' '));
            return 0;
        }
        printErrLine(
            u"'%1' is not recognized as an internal or external command,"_s.arg(args.at(1)));
        printErrLine(u"operable program or batch file."_s);
        return 1;
    }
    // An interactive interpreter would wait for input; with its input closed it ends.
    printLine(u"Microsoft Windows [Version 10.0.22631.4602]"_s);
    printLine(u"(c) Microsoft Corporation. All rights reserved."_s);
    return 0;
}

} // namespace winsim
