// tolvanectl table FILE: a captured winget table as Tolvane cuts it, one line of compact JSON
// (an array of rows, each an array of cell texts). For support to check real machines' output.
#include "cli_command.h"

#include "winget/table_parser.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runTableCommand(QStringList arguments)
{
    const auto text = fileArgumentText(u"table"_s, arguments);
    if (const int *code = std::get_if<int>(&text))
        co_return *code;
    QJsonArray rows;
    for (const QStringList &row : parseTable(std::get<QString>(text)))
        rows.append(QJsonArray::fromStringList(row));
    printJson(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    co_return 0;
}

} // namespace tolvane::cli
