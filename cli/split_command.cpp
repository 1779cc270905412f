// tolvanectl split LINE: how Tolvane cuts an uninstall command line into the program and its
// arguments, as one line of compact JSON (an array of strings).
#include "cli_command.h"

#include "uninstaller/split_uninstall_command.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runSplitCommand(QStringList arguments)
{
    if (arguments.size() != 1) {
        printErr(u"usage: tolvanectl split LINE (the whole line as one argument)"_s);
        co_return 2;
    }
    const QJsonArray parts = QJsonArray::fromStringList(splitUninstallCommand(arguments.first()));
    printJson(QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact)));
    co_return 0;
}

} // namespace tolvane::cli
