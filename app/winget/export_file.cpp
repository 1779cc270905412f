/*
 * Turns a winget export file's JSON into InstalledPkg entries and merges them into an
 * InstalledInfo. readExportFile reads the whole file and passes its bytes to readExportDocument,
 * which walks each source and then each of its packages. readExportFile then files every package
 * under its lower-case key.
 */
#include "winget/export_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultSource = u"winget"_s;

// A value as text: a string as it is, anything else converted (a number, for example).
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

QList<InstalledPkg> readExportDocument(const QByteArray &text)
{
    QList<InstalledPkg> packages;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // A text that is not a JSON object gives an empty object, so there are no sources and the
    // result is empty.
    const QJsonArray sources = document.object().value(u"Sources").toArray();
    for (const QJsonValue &sourceValue : sources) {
        const QJsonObject source = sourceValue.toObject();
        const QJsonValue name = source.value(u"SourceDetails").toObject().value(u"Name");
        // Only a missing Name falls back to the default. A Name of another kind goes through
        // textOf.
        const QString sourceName = name.isUndefined() ? kDefaultSource : textOf(name);
        for (const QJsonValue &packageValue : source.value(u"Packages").toArray()) {
            const QJsonObject package = packageValue.toObject();
            const QString id = textOf(package.value(u"PackageIdentifier"));
            if (id.isEmpty())
                continue;
            const QString version = textOf(package.value(u"Version"));
            packages.append(InstalledPkg{
                .id = id,
                .source = sourceName,
                .version = version.isEmpty() ? std::nullopt : std::optional<QString>(version),
                .name = id});
        }
    }
    return packages;
}

void readExportFile(const QString &file, InstalledInfo &info)
{
    QFile in(file);
    // An unopenable file returns before anything is touched, so info stays as it was.
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QList<InstalledPkg> packages = readExportDocument(in.readAll());
    IdKeys keys;
    for (const InstalledPkg &package : packages) {
        // The key is a reference that is valid only until the next keyOf call, so it is used here
        // before the loop moves on.
        const QString &key = keys.keyOf(package.id);
        info.addId(key);
        if (package.version)
            info.versions.insert(key, *package.version);
        // The stored package keeps the id in the file's own case. Only the key is lower case.
        info.packages.append(package);
    }
}

} // namespace tolvane
