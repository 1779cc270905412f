#include "winget/export_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane {

using namespace Qt::StringLiterals;

void readExportFile(const QString &file, InstalledInfo &info)
{
    QFile in(file);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isObject())
        return;
    for (const QJsonValue &sourceValue : document.object().value(u"Sources").toArray()) {
        const QJsonObject source = sourceValue.toObject();
        const QJsonValue name = source.value(u"SourceDetails").toObject().value(u"Name");
        const QString sourceName = name.isUndefined() ? u"winget"_s : name.toVariant().toString();
        for (const QJsonValue &packageValue : source.value(u"Packages").toArray()) {
            const QJsonObject package = packageValue.toObject();
            const QString id = package.value(u"PackageIdentifier").toVariant().toString();
            if (id.isEmpty())
                continue;
            const QString key = id.toLower();
            info.addId(key);
            const QJsonValue versionValue = package.value(u"Version");
            std::optional<QString> version;
            if (!versionValue.isUndefined() && !versionValue.toVariant().toString().isEmpty()) {
                version = versionValue.toVariant().toString();
                info.versions.insert(key, *version);
            }
            info.packages.append(
                InstalledPkg{.id = id, .source = sourceName, .version = version, .name = id});
        }
    }
}

} // namespace tolvane
