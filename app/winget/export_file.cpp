#include "winget/export_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// A value as text: a string as it is, anything else converted (a number, for example).
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

void readExportFile(const QString &file, InstalledInfo &info)
{
    QFile in(file);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isObject())
        return;
    const QJsonArray sources = document.object().value(u"Sources").toArray();
    for (const QJsonValue &sourceValue : sources) {
        const QJsonObject source = sourceValue.toObject();
        const QJsonValue name = source.value(u"SourceDetails").toObject().value(u"Name");
        const QString sourceName = name.isUndefined() ? u"winget"_s : textOf(name);
        const QJsonArray packages = source.value(u"Packages").toArray();
        info.packages.reserve(info.packages.size() + packages.size());
        info.idSet.reserve(info.idSet.size() + packages.size());
        info.versions.reserve(info.versions.size() + packages.size());
        for (const QJsonValue &packageValue : packages) {
            const QJsonObject package = packageValue.toObject();
            const QString id = textOf(package.value(u"PackageIdentifier"));
            if (id.isEmpty())
                continue;
            const QString key = id.toLower();
            info.addId(key);
            const QJsonValue versionValue = package.value(u"Version");
            std::optional<QString> version;
            if (!versionValue.isUndefined()) {
                QString text = textOf(versionValue);
                if (!text.isEmpty()) {
                    info.versions.insert(key, text);
                    version = std::move(text);
                }
            }
            info.packages.append(
                InstalledPkg{.id = id, .source = sourceName, .version = version, .name = id});
        }
    }
}

} // namespace tolvane
