// `winget export -o FILE [--include-versions]`: the packages the sources know, in winget's own
// JSON writer style (tabs, "key" : value, arrays and objects opened on their own line).
#include "winget_sim.h"

#include "console.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out + u'"';
}

QString tabs(int depth)
{
    return QString(depth, u'\t');
}

// The fields of one source's SourceDetails block.
struct SourceDetails
{
    QString argument;
    QString identifier;
    QString type;
};

// The two sources a default installation has. Host names are placeholders.
SourceDetails detailsOf(const QString &source)
{
    // Any name other than "msstore" gets the second set of details.
    if (source == u"msstore")
        return {u"https://REDACTED-MSSTORE-SOURCE-HOST/v9.0"_s, u"StoreEdgeFD"_s,
                u"Microsoft.Rest"_s};
    return {u"https://REDACTED-WINGET-SOURCE-HOST/cache"_s,
            u"Microsoft.Winget.Source_8wekyb3d8bbwe"_s, u"Microsoft.PreIndexed.Package"_s};
}

struct ExportedPackage
{
    QString id;
    QString version;
};

// sources fixes the order of the Sources array, and bySource gives each source's packages in the
// order they were found; the p + 1 and s + 1 checks put commas only between elements.
QString document(const QString &version, const QStringList &sources,
                 const QHash<QString, QList<ExportedPackage>> &bySource, bool withVersions)
{
    // The current UTC time to the millisecond, with a fixed "-00:00" offset appended.
    const QString created
        = QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"-00:00"_s;
    QString out = u"{\n"_s;
    out += tabs(1) + u"\"$schema\" : \"https://aka.ms/winget-packages.schema.2.0.json\",\n"_s;
    out += tabs(1) + u"\"CreationDate\" : "_s + quoted(created) + u",\n"_s;
    // An array or object opens on the line after its key, so the key line ends with a blank and a
    // newline.
    out += tabs(1) + u"\"Sources\" : \n"_s + tabs(1) + u"[\n"_s;
    for (qsizetype s = 0; s < sources.size(); ++s) {
        const QList<ExportedPackage> &packages = bySource.value(sources.at(s));
        out += tabs(2) + u"{\n"_s;
        out += tabs(3) + u"\"Packages\" : \n"_s + tabs(3) + u"[\n"_s;
        for (qsizetype p = 0; p < packages.size(); ++p) {
            out += tabs(4) + u"{\n"_s;
            out += tabs(5) + u"\"PackageIdentifier\" : "_s + quoted(packages.at(p).id);
            // The version is written only when --include-versions was given and the installed
            // version is known; otherwise the object holds just the identifier.
            if (withVersions && !packages.at(p).version.isEmpty())
                out += u",\n"_s + tabs(5) + u"\"Version\" : "_s + quoted(packages.at(p).version);
            out += u'\n' + tabs(4) + (p + 1 < packages.size() ? u"},\n"_s : u"}\n"_s);
        }
        out += tabs(3) + u"],\n"_s;
        const SourceDetails details = detailsOf(sources.at(s));
        out += tabs(3) + u"\"SourceDetails\" : \n"_s + tabs(3) + u"{\n"_s;
        out += tabs(4) + u"\"Argument\" : "_s + quoted(details.argument) + u",\n"_s;
        out += tabs(4) + u"\"Identifier\" : "_s + quoted(details.identifier) + u",\n"_s;
        // The name is the machine file's own source name, not one taken from detailsOf.
        out += tabs(4) + u"\"Name\" : "_s + quoted(sources.at(s)) + u",\n"_s;
        out += tabs(4) + u"\"Type\" : "_s + quoted(details.type) + u'\n';
        out += tabs(3) + u"}\n"_s;
        out += tabs(2) + (s + 1 < sources.size() ? u"},\n"_s : u"}\n"_s);
    }
    out += tabs(1) + u"],\n"_s;
    out += tabs(1) + u"\"WinGetVersion\" : "_s + quoted(version) + u'\n';
    return out + u"}\n"_s;
}

} // namespace

qint64 runExport(Machine &machine, const QStringList &arguments)
{
    const WingetArgs args = parseArgs(arguments, {{u"o"_s, u"output"_s}, {u"s"_s, u"source"_s}},
                                      {u"output"_s, u"source"_s},
                                      {u"include-versions"_s, u"accept-source-agreements"_s,
                                       u"accept-package-agreements"_s, u"disable-interactivity"_s});
    // Whatever parseArgs reports as unknown or as a query rejects the whole command before any
    // source is opened.
    if (!args.unknown.isEmpty())
        return rejectArgument(args.unknown);
    if (!args.query.isEmpty())
        return rejectArgument(args.query);
    // Without an output path nothing is written and kInvalidArguments is returned.
    if (!args.values.contains(u"output"_s)) {
        printLine(u"Required argument not provided: 'output'"_s);
        return kInvalidArguments;
    }
    const WingetConsole console(classicEra(machine));
    openSources(machine, console);

    QStringList sources;
    QHash<QString, QList<ExportedPackage>> bySource;
    for (const QJsonValue &value : machine.packages()) {
        const QJsonObject package = value.toObject();
        if (!package.contains(u"installed"))
            continue;
        const QString id = package.value(u"id").toString();
        const QString source = package.value(u"source").toString();
        // A package is reported instead of exported when it has no source, is not marked
        // "available", or comes from a source other than the one given with --source.
        if (source.isEmpty() || !package.contains(u"available")
            || (args.values.contains(u"source"_s) && source != args.values.value(u"source"_s))) {
            printLine(u"Installed package is not available from any source: "_s + id);
            continue;
        }
        // Sources follow their first installed package: packages from winget, msstore, winget give
        // [winget, msstore].
        if (!sources.contains(source))
            sources.append(source);
        bySource[source].append(
            {id, package.value(u"installed").toObject().value(u"version").toString()});
    }
    // The file is opened only after the scan, so the not-available lines are printed even when the
    // path fails; an existing file is truncated.
    QFile out(args.values.value(u"output"_s));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        printLine(u"An unexpected error occurred while executing the command: "_s);
        printLine(u"0x80070003 : The system cannot find the path specified."_s);
        // The literal is unsigned, so the exit code is the positive value 2147942403.
        return 0x80070003;
    }
    // The document is written as UTF-8 without a byte-order mark.
    out.write(document(wingetVersion(machine), sources, bySource,
                       args.flags.contains(u"include-versions"_s))
                  .toUtf8());
    return 0;
}

} // namespace winsim
