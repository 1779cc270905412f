// tolvanectl resolve INVENTORY.json --id ID --name NAME [--installed-name NAME] [--source SOURCE]:
// the launch target of one program against a saved inventory (the inventory script's output),
// on the real file system; relative paths count from the current folder.
#include "cli_command.h"
#include "launcher/inventory_loader.h"
#include "launcher/launch_resolver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tolvane::cli {

namespace {

// One JSON value as compact text (a string with JSON's escapes, or null).
QString jsonText(const std::optional<QString> &text)
{
    if (!text)
        return u"null"_s;
    const QByteArray array = QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

} // namespace

QCoro::Task<int> runResolveCommand(QStringList arguments)
{
    const QString usage = u"usage: tolvanectl resolve INVENTORY.json --id ID --name NAME "
                          u"[--installed-name NAME] [--source SOURCE]"_s;
    if (arguments.isEmpty()) {
        printErr(usage);
        co_return 2;
    }
    const QString file = arguments.takeFirst();
    QHash<QString, QString> options;
    const QStringList known = {u"--id"_s, u"--name"_s, u"--installed-name"_s, u"--source"_s};
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (!known.contains(option) || arguments.isEmpty() || options.contains(option)) {
            printErr(usage);
            co_return 2;
        }
        options.insert(option, arguments.takeFirst());
    }
    if (!options.contains(u"--id"_s) || !options.contains(u"--name"_s)) {
        printErr(usage);
        co_return 2;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        printErr(u"tolvanectl: cannot read "_s + file + u": "_s + in.errorString());
        co_return 1;
    }
    const Inventory inventory = readInventory(QString::fromUtf8(in.readAll()));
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
    printOut(line);
    co_return 0;
}

} // namespace tolvane::cli
