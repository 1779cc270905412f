/*
 * Reads and writes kits in winget's export file format. readWingetExportKit first checks the whole
 * JSON shape and refuses with a message at the first bad record. It then hands the raw bytes to
 * readExportDocument and turns each package into a program in the general category.
 * wingetExportText groups the kit's programs by source and takes each source's details from the
 * known-sources table.
 */
#include "state/winget_kit_file.h"

#include "state/list_file_writer.h"
#include "winget/export_file.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Written into every export; on reading, isPackagesSchema accepts any schema version.
const QString kSchema = u"https://aka.ms/winget-packages.schema.2.0.json"_s;

// What winget's own export writes in "SourceDetails" for the two sources Tolvane installs from.
// "Argument" (the source's address) is left empty: winget import finds its configured source by
// name and identifier.
struct SourceDetails
{
    QString name;
    QString identifier;
    QString type;
};
// Programs from any other source are left out of the export, because detailsOf finds no entry for
// them.
const SourceDetails kKnownSources[] = {
    {u"winget"_s, u"Microsoft.Winget.Source_8wekyb3d8bbwe"_s, u"Microsoft.PreIndexed.Package"_s},
    {u"msstore"_s, u"StoreEdgeFD"_s, u"Microsoft.Rest"_s},
};

const SourceDetails *detailsOf(const QString &source)
{
    for (const SourceDetails &details : kKnownSources) {
        if (details.name == source)
            return &details;
    }
    return nullptr;
}

KitRead refused(const QString &error)
{
    return {std::nullopt, KitFormat::winget, error};
}

// The schema's address names winget's packages schema of any version.
bool isPackagesSchema(const QString &schema)
{
    // ".../winget-packages.schema.2.0.json" passes; a different prefix or ending does not.
    return schema.startsWith(u"https://aka.ms/winget-packages.schema."_s)
           && schema.endsWith(u".json"_s);
}

} // namespace

bool looksLikeWingetExport(const QJsonObject &data)
{
    // Either key alone is enough, so a file that has only "Sources" is read as a winget export.
    return data.contains(u"$schema") || data.contains(u"Sources");
}

KitRead readWingetExportKit(const QJsonObject &data, const QByteArray &text)
{
    const QJsonValue schema = data.value(u"$schema");
    // A missing "$schema" is accepted; one that is present but not a string reads as empty and
    // fails the prefix test.
    if (!schema.isUndefined() && !isPackagesSchema(schema.toString()))
        return refused(u"\"$schema\" is not winget's packages schema: "_s
                       + (schema.isString() ? schema.toString() : u"not a text"_s));
    const QJsonValue sources = data.value(u"Sources");
    if (!sources.isArray())
        return refused(u"\"Sources\" is missing or not a list"_s);

    // Check every record first, so that the reader below (which is lenient, for the scan)
    // only ever sees a file of the right shape.
    const QJsonArray sourceList = sources.toArray();
    for (qsizetype i = 0; i < sourceList.size(); ++i) {
        const QString where = u"source "_s + QString::number(i + 1);
        const QJsonObject source = sourceList.at(i).toObject();
        // toObject above gave an empty object for a non-object; this test is what rejects it.
        if (!sourceList.at(i).isObject())
            return refused(where + u" is not an object"_s);
        const QJsonValue name = source.value(u"SourceDetails").toObject().value(u"Name");
        if (!name.isString() || name.toString().trimmed().isEmpty())
            return refused(where + u" has no \"SourceDetails\" with a \"Name\""_s);
        const QJsonValue packages = source.value(u"Packages");
        // A missing "Packages" is allowed and reads as an empty list, so such a source adds no
        // programs.
        if (!packages.isUndefined() && !packages.isArray())
            return refused(where + u": \"Packages\" is not a list"_s);
        const QJsonArray packageList = packages.toArray();
        for (qsizetype j = 0; j < packageList.size(); ++j) {
            const QString package = where + u" package "_s + QString::number(j + 1);
            const QJsonObject object = packageList.at(j).toObject();
            const QJsonValue id = object.value(u"PackageIdentifier");
            if (!packageList.at(j).isObject() || !id.isString()
                || id.toString().trimmed().isEmpty())
                return refused(package + u" has no \"PackageIdentifier\""_s);
            const QJsonValue version = object.value(u"Version");
            if (!version.isUndefined() && !version.isString())
                return refused(package + u": \"Version\" is not a text"_s);
        }
    }

    // The scan's reader parses the bytes again and supplies each package's source and version.
    const QList<InstalledPkg> packages = readExportDocument(text);
    Kit kit;
    kit.programs.reserve(packages.size());
    for (const InstalledPkg &package : packages) {
        AppEntry entry;
        entry.id = package.id;
        // An export carries no display name, so the identifier also serves as the name.
        entry.name = package.id;
        entry.source = package.source;
        entry.category = kGeneralCategoryId;
        kit.programs.append({std::move(entry), package.version});
    }
    return {std::move(kit), KitFormat::winget, {}};
}

QByteArray wingetExportText(const Kit &kit, const QString &wingetVersion, const QDateTime &created)
{
    // Sources appear in the order of their first program, each only once: programs from msstore,
    // winget, msstore give msstore, then winget.
    QList<const SourceDetails *> order;
    for (const KitProgram &program : kit.programs) {
        const SourceDetails *details = detailsOf(program.entry.source);
        if (details && !order.contains(details))
            order.append(details);
    }
    // Only a starting capacity: 256 bytes plus 96 per program.
    ListFileWriter out(256 + kit.programs.size() * 96);
    out.beginObject();
    out.member("$schema", kSchema);
    // UTC with milliseconds, followed by a fixed "-00:00" offset.
    out.member("CreationDate",
               QString(created.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"-00:00"_s));
    out.key("Sources");
    out.beginArray();
    for (const SourceDetails *details : std::as_const(order)) {
        out.beginObject();
        out.key("Packages");
        out.beginArray();
        for (const KitProgram &program : kit.programs) {
            // Each source's pass writes only its own programs and only their identifiers; versions
            // are not exported.
            if (program.entry.source != details->name)
                continue;
            out.beginObject();
            out.member("PackageIdentifier", program.entry.id);
            out.endObject();
        }
        out.endArray();
        out.key("SourceDetails");
        out.beginObject();
        out.member("Argument", QString());
        out.member("Identifier", details->identifier);
        out.member("Name", details->name);
        out.member("Type", details->type);
        out.endObject();
        out.endObject();
    }
    out.endArray();
    // winget prints "v1.9.25200"; the file holds the bare number.
    out.member("WinGetVersion",
               wingetVersion.startsWith(u'v') ? wingetVersion.mid(1) : wingetVersion);
    out.endObject();
    return out.take();
}

} // namespace tolvane
