// tolvanectl resolve INVENTORY.json --id ID --name NAME [--installed-name NAME] [--source SOURCE]:
// the launch target of one program against a saved inventory (the inventory script's output),
// on the real file system; relative paths count from the current folder.
#include "cli_command.h"
#include "launcher/inventory_loader.h"
#include "launcher/launch_resolver.h"
#include "platform/powershell.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tolvane::cli {

namespace {

const QString kUsage = u"usage: tolvanectl resolve INVENTORY.json --id ID --name NAME "
                       u"[--installed-name NAME] [--source SOURCE]"_s;

// One JSON value as compact text (a string with JSON's escapes, or null).
QString jsonText(const std::optional<QString> &text)
{
    if (!text)
        return u"null"_s;
    const QByteArray array = QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

int badUsage(const QString &reason)
{
    printErr(u"tolvanectl resolve: "_s + reason);
    printErr(kUsage);
    return 2;
}

// Why the text is not the inventory script's output, or nothing when it is. The launcher
// itself reads unreadable output as an empty inventory; here that would hide a broken file
// behind a "not found" answer.
std::optional<QString> notAnInventory(const QString &text)
{
    const QString json = trimScriptOutput(text);
    if (json.isEmpty())
        return u"it is empty"_s;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return error.errorString() + u" at offset "_s + QString::number(error.offset);
    if (!document.isObject())
        return u"the top level is not a JSON object"_s;
    return std::nullopt;
}

} // namespace

QCoro::Task<int> runResolveCommand(QStringList arguments)
{
    if (arguments.isEmpty())
        co_return badUsage(u"no inventory file"_s);
    const QString file = arguments.takeFirst();
    if (file.startsWith(u"--"_s))
        co_return badUsage(u"the first argument must be the inventory file"_s);
    QHash<QString, QString> options;
    const QStringList known = {u"--id"_s, u"--name"_s, u"--installed-name"_s, u"--source"_s};
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (!known.contains(option))
            co_return badUsage(u"unknown argument "_s + option);
        if (arguments.isEmpty())
            co_return badUsage(option + u" needs a value"_s);
        if (options.contains(option))
            co_return badUsage(option + u" given twice"_s);
        options.insert(option, arguments.takeFirst());
    }
    const QStringList required = {u"--id"_s, u"--name"_s};
    for (const QString &option : required) {
        if (!options.contains(option))
            co_return badUsage(option + u" is missing"_s);
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        printErr(u"tolvanectl: cannot read "_s + file + u": "_s + in.errorString());
        co_return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    if (const std::optional<QString> reason = notAnInventory(text)) {
        printErr(u"tolvanectl: "_s + file + u" is not an inventory: "_s + *reason);
        co_return 1;
    }
    const Inventory inventory = readInventory(text);
    const std::optional<QString> installedName
        = options.contains(u"--installed-name"_s)
              ? std::optional<QString>(options.value(u"--installed-name"_s))
              : std::nullopt;
    const LaunchInfo info
        = resolveLaunch(inventory, installedName, options.value(u"--id"_s),
                        options.value(u"--name"_s), options.value(u"--source"_s, u"winget"_s));
    // Keys in this order: target, location, locationIsFolder, via.
    const QString line = u"{\"target\":"_s + jsonText(info.target) + u",\"location\":"_s
                         + jsonText(info.location) + u",\"locationIsFolder\":"_s
                         + (info.locationIsFolder ? u"true"_s : u"false"_s) + u",\"via\":"_s
                         + jsonText(info.via) + u'}';
    printJson(line);
    co_return 0;
}

} // namespace tolvane::cli
