// `winget list` and `winget search`: the installed packages and the sources' packages as
// console tables.
#include "winget_sim.h"
#include "winget_table.h"

#include "console.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVersionNumber>

#include <algorithm>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// -n maps to --count, which caps the number of rows printed.
const QHash<QString, QString> kShortNames
    = {{u"e"_s, u"exact"_s}, {u"s"_s, u"source"_s}, {u"n"_s, u"count"_s}, {u"q"_s, u"query"_s}};
const QSet<QString> kValueOptions = {u"id"_s,  u"name"_s,    u"moniker"_s, u"source"_s,
                                     u"tag"_s, u"command"_s, u"count"_s,   u"query"_s};
const QSet<QString> kFlagOptions
    = {u"exact"_s, u"accept-source-agreements"_s, u"disable-interactivity"_s, u"include-unknown"_s,
       u"upgrade-available"_s};

bool matches(const QString &value, const QString &wanted, bool exact)
{
    // Case is ignored: exact needs equality, otherwise a substring is enough.
    return exact ? value.compare(wanted, Qt::CaseInsensitive) == 0
                 : value.contains(wanted, Qt::CaseInsensitive);
}

// The filters of a query: the positional text looks at ids and names, --id and --name at one.
bool selected(const WingetArgs &args, const QString &id, const QString &name)
{
    const bool exact = args.flags.contains(u"exact"_s);
    const QString query = args.values.value(u"query"_s, args.query);
    // Every filter that is given must hold, and the positional query passes if either the id or
    // the name matches. Example: with query "code" and --id Foo, a package passes only if its id
    // contains Foo and its id or name contains code.
    if (!query.isEmpty() && !matches(id, query, exact) && !matches(name, query, exact))
        return false;
    if (args.values.contains(u"id"_s) && !matches(id, args.values.value(u"id"_s), exact))
        return false;
    if (args.values.contains(u"name"_s) && !matches(name, args.values.value(u"name"_s), exact))
        return false;
    return true;
}

bool isNewer(const QString &available, const QString &installed)
{
    const QVersionNumber a = QVersionNumber::fromString(available);
    const QVersionNumber b = QVersionNumber::fromString(installed);
    // If either string is not a version number, any difference counts as newer.
    if (a.isNull() || b.isNull())
        return available != installed;
    // Segments compare as numbers, so "1.10" is newer than "1.9", which a plain string compare
    // would reverse.
    return QVersionNumber::compare(a, b) > 0;
}

QList<QStringList> limited(QList<QStringList> rows, const WingetArgs &args)
{
    // A missing or non-numeric --count converts to 0, and 0 or less means no limit.
    const int count = args.values.value(u"count"_s).toInt();
    if (count > 0 && rows.size() > count)
        rows.resize(count);
    return rows;
}

} // namespace

qint64 runList(Machine &machine, const QStringList &arguments)
{
    const WingetArgs args = parseArgs(arguments, kShortNames, kValueOptions, kFlagOptions);
    if (!args.unknown.isEmpty())
        return rejectArgument(args.unknown);
    const WingetConsole console(classicEra(machine));
    openSources(machine, console);

    QList<QStringList> rows;
    for (const QJsonValue &value : machine.packages()) {
        const QJsonObject package = value.toObject();
        if (!package.contains(u"installed"))
            continue;
        const QJsonObject installed = package.value(u"installed").toObject();
        const QString id = package.value(u"id").toString();
        // The installed name is used when recorded, else the catalogue name, and the filters match
        // against that same name.
        const QString name = installed.value(u"name").toString(package.value(u"name").toString());
        if (!selected(args, id, name))
            continue;
        const QString source = package.value(u"source").toString();
        // A package without a source or an offered version is listed with Available and Source
        // left blank.
        const bool known = !source.isEmpty() && package.contains(u"available");
        // With --source given, a package without a source never passes, because its empty source
        // differs from the value.
        if (args.values.contains(u"source"_s) && source != args.values.value(u"source"_s))
            continue;
        const QString version = installed.value(u"version").toString(u"Unknown"_s);
        const QString available = package.value(u"available").toString();
        // The Available column is filled only when the offered version is newer than the installed
        // one.
        rows.append({machine.hostText(name), id, version,
                     known && isNewer(available, version) ? available : QString(),
                     known ? source : QString()});
    }
    if (rows.isEmpty()) {
        printLine(u"No installed package found matching input criteria."_s);
        return kNoApplicationsFound;
    }
    // From 1.29 on the list is sorted by name by default (before, in the order the sources
    // matched).
    if (!console.classic()) {
        // stable_sort keeps file order among names that compare equal. The limit is applied after
        // sorting, so -n keeps the first names alphabetically.
        std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
            return a.at(0).compare(b.at(0), Qt::CaseInsensitive) < 0;
        });
    }
    printTable({u"Name"_s, u"Id"_s, u"Version"_s, u"Available"_s, u"Source"_s}, limited(rows, args),
               console.classic());
    return 0;
}

qint64 runSearch(Machine &machine, const QStringList &arguments)
{
    const WingetArgs args = parseArgs(arguments, kShortNames, kValueOptions, kFlagOptions);
    if (!args.unknown.isEmpty())
        return rejectArgument(args.unknown);
    const WingetConsole console(classicEra(machine));
    openSources(machine, console);

    // When --source is given, the Source column is left blank on every row.
    const bool oneSource = args.values.contains(u"source"_s);
    QList<QStringList> rows;
    for (const QJsonValue &value : machine.packages()) {
        const QJsonObject package = value.toObject();
        const QString source = package.value(u"source").toString();
        // Only packages that a source offers with a version appear in search.
        if (source.isEmpty() || !package.contains(u"available"))
            continue;
        if (oneSource && source != args.values.value(u"source"_s))
            continue;
        const QString id = package.value(u"id").toString();
        const QString name = package.value(u"name").toString();
        if (!selected(args, id, name))
            continue;
        // The Store's REST source reports no versions in a search.
        const QString version
            = source == u"msstore" ? u"Unknown"_s : package.value(u"available").toString();
        // The Match column is always blank here.
        rows.append({name, id, version, QString(), oneSource ? QString() : source});
    }
    if (rows.isEmpty()) {
        printLine(u"No package found matching input criteria."_s);
        return kNoApplicationsFound;
    }
    printTable({u"Name"_s, u"Id"_s, u"Version"_s, u"Match"_s, u"Source"_s}, limited(rows, args),
               console.classic());
    return 0;
}

} // namespace winsim
