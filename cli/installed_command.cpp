// tolvanectl installed: what winget reports as installed on this machine (the export file and
// the list table combined), as JSON.
#include "cli_command.h"

#include "winget/winget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

namespace {

// Copies each key and value pair of the map into a JSON object, one string member per entry.
QJsonObject toJson(const QHash<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

QCoro::Task<int> runInstalledCommand(QStringList arguments)
{
    // Any argument is bad usage and ends with exit code 2 before winget is looked for.
    if (!arguments.isEmpty()) {
        printErr(u"usage: tolvanectl installed"_s);
        co_return 2;
    }
    Winget winget;
    // Without a located winget the command exits with code 1 and prints nothing on standard
    // output.
    if (!co_await winget.locate()) {
        printErr(u"tolvanectl: winget was not found"_s);
        co_return 1;
    }
    const InstalledInfo info = co_await winget.installed();
    QJsonArray packages;
    for (const InstalledPkg &package : info.packages) {
        packages.append(QJsonObject{
            {u"id"_s, package.id},
            {u"source"_s, package.source},
            {u"version"_s, package.version ? QJsonValue(*package.version) : QJsonValue()},
            {u"name"_s, package.name}});
    }
    // The result carries both the separate id, version and name tables from InstalledInfo and the
    // combined package records, each exactly as winget.installed() returned them.
    const QJsonObject result{{u"ids"_s, QJsonArray::fromStringList(info.ids)},
                             {u"versions"_s, toJson(info.versions)},
                             {u"names"_s, toJson(info.names)},
                             {u"packages"_s, packages}};
    printJson(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    co_return 0;
}

} // namespace tolvane::cli
