#include "winget/export_file.h"

#include "platform/json_pull_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultSource = u"winget"_s;

// Reads the file straight from its bytes; declines (JsonPullReader::Declined) whatever is not
// well-formed or holds anything but a string where an id, a version or a name is expected.
class ExportFileReader
{
public:
    explicit ExportFileReader(QByteArrayView text)
        : m_json(text)
    {
    }

    QList<InstalledPkg> read()
    {
        static constexpr JsonPullReader::KeyNames<1> names = {"Sources"};
        m_json.readObject(names, [this](int key) {
            if (key == 0)
                m_json.readArray([this] { readSource(); });
            else
                m_json.skipValue(2);
        });
        m_json.expectEnd();
        return std::move(m_packages);
    }

private:
    void readSource()
    {
        static constexpr JsonPullReader::KeyNames<2> names = {"Packages", "SourceDetails"};
        const qsizetype first = m_packages.size();
        QString source = kDefaultSource;
        m_json.readObject(names, [&](int key) {
            if (key == 0)
                m_json.readArray([this] { readPackage(); });
            else if (key == 1)
                source = readSourceName();
            else
                m_json.skipValue(3);
        });
        // The details may come after the packages.
        for (qsizetype i = first; i < m_packages.size(); ++i)
            m_packages[i].source = source;
    }

    QString readSourceName()
    {
        static constexpr JsonPullReader::KeyNames<1> names = {"Name"};
        QString name = kDefaultSource;
        m_json.readObject(names, [&](int key) {
            if (key == 0)
                name = m_json.readString();
            else
                m_json.skipValue(4);
        });
        return name;
    }

    void readPackage()
    {
        static constexpr JsonPullReader::KeyNames<2> names = {"PackageIdentifier", "Version"};
        QString id;
        std::optional<QString> version;
        m_json.readObject(names, [&](int key) {
            if (key == 0) {
                id = m_json.readString();
            } else if (key == 1) {
                QString text = m_json.readString();
                if (!text.isEmpty())
                    version = std::move(text);
            } else {
                m_json.skipValue(4);
            }
        });
        if (!id.isEmpty())
            m_packages.append(InstalledPkg{.id = id, .version = std::move(version), .name = id});
    }

    JsonPullReader m_json;
    QList<InstalledPkg> m_packages;
};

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
    const QJsonArray sources = document.object().value(u"Sources").toArray();
    for (const QJsonValue &sourceValue : sources) {
        const QJsonObject source = sourceValue.toObject();
        const QJsonValue name = source.value(u"SourceDetails").toObject().value(u"Name");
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

std::optional<QList<InstalledPkg>> readWellFormedExport(QByteArrayView text)
{
    // QJsonDocument passes over a byte-order mark too.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    try {
        return ExportFileReader(text).read();
    } catch (const JsonPullReader::Declined &) {
        return std::nullopt;
    }
}

void readExportFile(const QString &file, InstalledInfo &info)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = in.readAll();
    std::optional<QList<InstalledPkg>> wellFormed = readWellFormedExport(text);
    const QList<InstalledPkg> packages
        = wellFormed ? std::move(*wellFormed) : readExportDocument(text);
    info.packages.reserve(info.packages.size() + packages.size());
    info.idSet.reserve(info.idSet.size() + packages.size());
    info.versions.reserve(info.versions.size() + packages.size());
    IdKeys keys;
    for (const InstalledPkg &package : packages) {
        const QString &key = keys.keyOf(package.id);
        info.addId(key);
        if (package.version)
            info.versions.insert(key, *package.version);
        info.packages.append(package);
    }
}

} // namespace tolvane
