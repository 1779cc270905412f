// tolvanectl table FILE: a captured winget table as Tolvane cuts it, one line of compact JSON
// (an array of rows, each an array of cell texts). For support to check real machines' output.
#include "cli_command.h"

#include "winget/table_parser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runTableCommand(QStringList arguments)
{
    if (arguments.size() != 1) {
        printErr(u"usage: tolvanectl table FILE"_s);
        co_return 2;
    }
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(u"tolvanectl: cannot read "_s + arguments.first());
        co_return 1;
    }
    QJsonArray rows;
    for (const QStringList &row : parseTable(QString::fromUtf8(file.readAll())))
        rows.append(QJsonArray::fromStringList(row));
    printOut(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    co_return 0;
}

} // namespace tolvane::cli
