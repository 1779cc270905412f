// `winget install` and `winget uninstall`: the texts, widgets and exit codes of the real flows,
// with per-package behaviours from the machine file (sim/README.md, "## winget").
#include "winget_sim.h"

#include "console.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVersionNumber>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// Letters after a single dash map to long names through this table. A letter not listed becomes
// "?" in parseArgs, which is neither a value option nor a flag option, so it ends up as the
// rejected argument.
const QHash<QString, QString> kShortNames
    = {{u"e"_s, u"exact"_s},       {u"s"_s, u"source"_s},  {u"h"_s, u"silent"_s},
       {u"i"_s, u"interactive"_s}, {u"v"_s, u"version"_s}, {u"a"_s, u"architecture"_s},
       {u"l"_s, u"location"_s},    {u"o"_s, u"log"_s},     {u"q"_s, u"query"_s}};
// These options take the next argument as their value. One given as the last argument has nothing
// to take, so it falls through and is rejected as unknown.
const QSet<QString> kValueOptions
    = {u"id"_s,       u"name"_s,         u"moniker"_s, u"source"_s,         u"version"_s,
       u"scope"_s,    u"architecture"_s, u"locale"_s,  u"location"_s,       u"log"_s,
       u"override"_s, u"custom"_s,       u"header"_s,  u"installer-type"_s, u"query"_s};
// These options take no value, and parseArgs records only that they are present. Of these, only
// exact and no-upgrade change what the flows in this file do.
const QSet<QString> kFlagOptions = {u"exact"_s,
                                    u"silent"_s,
                                    u"interactive"_s,
                                    u"force"_s,
                                    u"no-upgrade"_s,
                                    u"accept-package-agreements"_s,
                                    u"accept-source-agreements"_s,
                                    u"disable-interactivity"_s,
                                    u"ignore-security-hash"_s,
                                    u"skip-dependencies"_s,
                                    u"uninstall-previous"_s,
                                    u"purge"_s,
                                    u"preserve"_s,
                                    u"all-versions"_s};

// The package a command names, or -1: by --id (exact with -e), else by the query.
qsizetype findPackage(const QJsonArray &packages, const WingetArgs &args, bool mustBeInstalled)
{
    const bool exact = args.flags.contains(u"exact"_s);
    // The text searched for is --id, else --query, else the positional query. --name and --moniker
    // are parsed but never read here, and an empty result means no package can match.
    const QString wanted = args.values.value(u"id"_s, args.values.value(u"query"_s, args.query));
    if (wanted.isEmpty())
        return -1;
    for (qsizetype i = 0; i < packages.size(); ++i) {
        const QJsonObject package = packages.at(i).toObject();
        // This test reduces to one rule: when looking for an installed package, skip those without
        // an "installed" object. For install it never skips.
        if (mustBeInstalled != package.contains(u"installed") && mustBeInstalled)
            continue;
        // For install, only packages that a source offers count: those with an "available" version
        // and a non-empty source.
        if (!mustBeInstalled
            && (!package.contains(u"available") || package.value(u"source").toString().isEmpty()))
            continue;
        // --source narrows install to that source name, compared case-sensitively. Uninstall
        // ignores it.
        if (!mustBeInstalled && args.values.contains(u"source"_s)
            && package.value(u"source").toString() != args.values.value(u"source"_s))
            continue;
        const QString id = package.value(u"id").toString();
        // Matching ignores case: -e needs equality, otherwise a substring is enough. So "git"
        // matches "Git.Git" and any other id that contains it, and the first match in machine-file
        // order wins.
        if (exact ? id.compare(wanted, Qt::CaseInsensitive) == 0
                  : id.contains(wanted, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Writes through Machine::update, so the change reaches the machine file. An id that indexOf does
// not find leaves the data untouched. A value replaces the package's "installed" object and
// nullopt removes it, which is how later list and uninstall runs see the package.
void setInstalled(Machine &machine, const QString &id, const std::optional<QJsonObject> &installed)
{
    machine.update([&](QJsonObject &data) {
        QJsonArray packages = data.value(u"packages").toArray();
        const qsizetype index = Machine::indexOf(packages, id);
        if (index < 0)
            return;
        QJsonObject package = packages.at(index).toObject();
        if (installed)
            package.insert(u"installed"_s, *installed);
        else
            package.remove(u"installed"_s);
        // The package and the array are separate values here, so the edited package must be put
        // back into the array, and the array back into the data, for the change to be kept.
        packages.replace(index, package);
        data.insert(u"packages"_s, packages);
    });
}

// The installer's own code for this install: 1618 while `busyInstalls` (how many installs still
// find another installation in progress) counts down in the machine file, else its
// `installerExitCode`.
qint64 installerCodeNow(Machine &machine, const QString &id, const QJsonObject &behaviour)
{
    // The count is decremented in the stored package, not in `behaviour`, which only holds this
    // run's values. Worked example with busyInstalls 2: the first call stores 1 and returns 1618,
    // the second stores 0 and returns 1618, and the third reads 0 and returns installerExitCode.
    const int busy = behaviour.value(u"busyInstalls").toInt(0);
    if (busy <= 0)
        return qint64(behaviour.value(u"installerExitCode").toDouble(0));
    machine.update([&](QJsonObject &data) {
        QJsonArray packages = data.value(u"packages").toArray();
        const qsizetype index = Machine::indexOf(packages, id);
        if (index < 0)
            return;
        QJsonObject package = packages.at(index).toObject();
        QJsonObject install = package.value(u"install").toObject();
        install.insert(u"busyInstalls"_s, busy - 1);
        package.insert(u"install"_s, install);
        packages.replace(index, package);
        data.insert(u"packages"_s, packages);
    });
    return 1618;
}

// How long the widgets of a flow take; tests keep it short.
int durationOf(const QJsonObject &behaviour)
{
    // An absent durationMs gives 0, so the widgets finish at once. runInstall splits this time
    // between the download and the install step.
    return behaviour.value(u"durationMs").toInt(0);
}

// The installer's own code as winget's default known return codes for exe and MSI map it.
struct InstallerResult
{
    // This is the code winget ends with before any override from the package's "exitCode".
    qint64 exitCode;
    // These are printed in order after the install step.
    QStringList lines;
};

InstallerResult mapInstallerCode(qint64 installerCode)
{
    // Both 3010 and 1641 count as a successful install that needs a restart. Any code not listed,
    // negatives included, falls to the generic failure line, which prints the number.
    switch (installerCode) {
    case 0:
        return {0, {u"Successfully installed"_s}};
    case 3010:
    case 1641:
        return {kRebootRequiredToFinish,
                {u"Successfully installed. Restart your PC to finish installation."_s}};
    case 1602:
        return {kCancelledByUser, {u"Installation abandoned"_s}};
    case 1618:
        return {kInstallInProgress,
                {u"Another installation is already in progress. Try again later."_s}};
    default:
        return {kInstallerFailed, {u"Installer failed with exit code: %1"_s.arg(installerCode)}};
    }
}

// Install looks among the packages that sources offer, and Uninstall among the installed ones.
enum class Flow { Install, Uninstall };

// What both flows begin with: the arguments read, the sources opened, the package found.
struct FlowStart
{
    WingetArgs args;
    WingetConsole console;
    // This stays empty unless a package was found.
    QJsonObject package;
    std::optional<qint64> exitCode; // set: the flow ended here with this code
};

FlowStart openFlow(const Machine &machine, const QStringList &arguments, Flow flow)
{
    // The console's era is fixed here from the machine, and both flows draw through copies of this
    // console.
    FlowStart start{parseArgs(arguments, kShortNames, kValueOptions, kFlagOptions),
                    WingetConsole(classicEra(machine)),
                    {},
                    std::nullopt};
    // An unknown argument ends the flow before the sources open, so no open spinner appears.
    if (!start.args.unknown.isEmpty()) {
        start.exitCode = rejectArgument(start.args.unknown);
        return start;
    }
    openSources(machine, start.console);
    const bool installed = flow == Flow::Uninstall;
    const QJsonArray packages = machine.packages();
    // start.package keeps its own copy of the found entry, so setInstalled later in the flow does
    // not change what the flow reads.
    const qsizetype index = findPackage(packages, start.args, installed);
    if (index < 0) {
        printLine(installed ? u"No installed package found matching input criteria."_s
                            : u"No package found matching input criteria."_s);
        start.exitCode = kNoApplicationsFound;
        return start;
    }
    start.package = packages.at(index).toObject();
    return start;
}

// Since 1.29.280 an elevated winget refuses to remove a package installed for the user only
// (exe, Inno, NSIS, Burn, portable): its uninstall command comes from the user's registry
// hive, which the user can write without elevation. Store packages and Windows Installer
// products are not among them.
bool refusesElevatedRemoval(const Machine &machine, const QJsonObject &package)
{
    // Each of these conditions allows removal: a scope other than "user", a package from msstore,
    // or a process that is not elevated.
    if (package.value(u"scope").toString() != u"user"
        || package.value(u"source").toString() == u"msstore" || !machine.runsElevated())
        return false;
    // A single ARP entry whose uninstaller technology is "msi" is enough to allow removal.
    for (const QJsonValue &entry : package.value(u"arp").toArray()) {
        if (entry[u"uninstaller"][u"technology"].toString() == u"msi")
            return false;
    }
    // Example: an elevated user-scope exe package is removed under winget 1.28 but refused from
    // 1.29.280 on.
    return QVersionNumber::fromString(wingetVersion(machine)) >= QVersionNumber(1, 29, 280);
}

// This is the output of an install that finds the package present with nothing newer to offer.
// runInstall pairs it with kUpdateNotApplicable.
void alreadyInstalledNoUpgrade()
{
    printLine(u"Found an existing package already installed. Trying to upgrade the installed "
              "package..."_s);
    printLine(u"No available upgrade found."_s);
    printLine(u"No newer package versions are available from the configured sources."_s);
}

} // namespace

qint64 runInstall(Machine &machine, const QStringList &arguments)
{
    const FlowStart start = openFlow(machine, arguments, Flow::Install);
    // Each early end of openFlow has already printed its message, so its code is returned as is.
    if (start.exitCode)
        return *start.exitCode;
    const WingetArgs &args = start.args;
    const WingetConsole &console = start.console;
    const QJsonObject &package = start.package;
    // This flow's per-package settings live under "install". A missing object makes every setting
    // take its default.
    const QJsonObject behaviour = package.value(u"install").toObject();
    const QString id = package.value(u"id").toString();
    const QString name = package.value(u"name").toString();
    const QString source = package.value(u"source").toString();
    const QString available = package.value(u"available").toString();
    const bool store = source == u"msstore";

    // An installed package turns install into an upgrade attempt.
    if (package.contains(u"installed")) {
        const QString installedVersion
            = package.value(u"installed").toObject().value(u"version").toString();
        // --no-upgrade ends the flow here even when a newer version is offered.
        if (args.flags.contains(u"no-upgrade"_s)) {
            printLine(u"Found an existing package already installed."_s);
            printLine(u"A package version is already installed. Installation cancelled."_s);
            return kPackageAlreadyInstalled;
        }
        const QVersionNumber offered = QVersionNumber::fromString(available);
        const QVersionNumber have = QVersionNumber::fromString(installedVersion);
        // There is no upgrade for a Store package, for equal version strings, or when both
        // versions parse and the offered one is not higher. Example: installed 2.0 with 1.9
        // available gives kUpdateNotApplicable, while installed 1.0 with 1.1 available goes on to
        // install. Two differing strings that do not both parse also go on.
        if (store || installedVersion == available
            || (!offered.isNull() && !have.isNull() && offered <= have)) {
            alreadyInstalledNoUpgrade();
            return kUpdateNotApplicable;
        }
        printLine(u"Found an existing package already installed. Trying to upgrade the "
                  "installed package..."_s);
    }

    // progress defaults to true. false keeps only the waits and draws nothing.
    const bool progress = behaviour.value(u"progress").toBool(true);
    const WingetConsole widgets = console.withProgress(progress);
    const int duration = durationOf(behaviour);
    // A Store package shows its version as Unknown, as search does.
    printLine(u"Found %1 [%2] Version %3"_s.arg(name, id, store ? u"Unknown"_s : available));
    if (store) {
        printLine(u"This package is provided through Microsoft Store. winget may need to acquire "
                  "the package from Microsoft Store on behalf of the current user."_s);
    } else {
        printLine(u"This application is licensed to you by its owner."_s);
        printLine(u"Microsoft is not responsible for, nor does it grant any licenses to, "
                  "third-party packages."_s);
        // Without a "url", the download line is built from the id and the offered version.
        const QString url = behaviour.value(u"url").toString(
            u"https://downloads.example.com/%1/%2/setup.exe"_s.arg(id, available));
        printLine(u"Downloading "_s + url);
        // The download takes half of the duration. An absent sizeBytes falls back to a fixed
        // default size for the bar.
        widgets.downloadBar(qint64(behaviour.value(u"sizeBytes").toDouble(17616076)), duration / 2);
        // A hash mismatch ends the flow after the full download bar and before the installer step,
        // so nothing is recorded as installed.
        if (behaviour.value(u"hashMismatch").toBool()) {
            printLine(u"Installer hash does not match; this cannot be overridden when running "
                      "as admin"_s);
            return kHashMismatch;
        }
        printLine(u"Successfully verified installer hash"_s);
    }
    printLine(u"Starting package install..."_s);
    // hang starts a spinner that never returns, so the rest of the flow never runs.
    if (behaviour.value(u"hang").toBool())
        widgets.spin(-1);
    // A Store install shows a percent bar and any other install a spinner, each taking the other
    // half of the duration.
    if (store)
        widgets.percentBar(duration / 2);
    else
        widgets.spin(duration / 2);

    // This runs after the widgets, so busyInstalls counts down once for each install that gets
    // this far. Runs that end at no-upgrade or at a hash mismatch do not count.
    InstallerResult result = mapInstallerCode(installerCodeNow(machine, id, behaviour));
    for (const QString &line : std::as_const(result.lines))
        printLine(line);
    // The package's "exitCode", as a number or as "0x" text, replaces the mapped code but not the
    // lines already printed. A value that is absent or does not parse keeps the mapped code.
    const qint64 exitCode = codeValue(behaviour.value(u"exitCode"), result.exitCode);
    // Reboot-required counts as success when deciding whether to record the install.
    const bool succeeded = exitCode == 0 || exitCode == kRebootRequiredToFinish;
    // "installs" overrides whether the package is recorded as installed, and by default it is
    // recorded only on success. The record holds the offered version and the installedName,
    // falling back to the catalogue name.
    if (behaviour.value(u"installs").toBool(succeeded)) {
        setInstalled(machine, id,
                     QJsonObject{{u"version"_s, available},
                                 {u"name"_s, behaviour.value(u"installedName").toString(name)}});
    }
    return exitCode;
}

qint64 runUninstall(Machine &machine, const QStringList &arguments)
{
    const FlowStart start = openFlow(machine, arguments, Flow::Uninstall);
    if (start.exitCode)
        return *start.exitCode;
    const WingetConsole &console = start.console;
    const QJsonObject &package = start.package;
    // Uninstall's settings come from the package's separate "uninstall" object.
    const QJsonObject behaviour = package.value(u"uninstall").toObject();
    const QString id = package.value(u"id").toString();
    // The installed name is shown when one was recorded, so it can differ from the name search
    // shows.
    const QString name = package.value(u"installed")
                             .toObject()
                             .value(u"name")
                             .toString(package.value(u"name").toString());
    const WingetConsole widgets = console.withProgress(behaviour.value(u"progress").toBool(true));

    printLine(u"Found %1 [%2]"_s.arg(machine.hostText(name), id));
    // The refusal is checked after the Found line and before any widget runs.
    if (refusesElevatedRemoval(machine, package)) {
        printLine(u"The package installed for user scope cannot be uninstalled when running "
                  "with administrator privileges"_s);
        return kAdminContextActionProhibited;
    }
    printLine(u"Starting package uninstall..."_s);
    if (behaviour.value(u"hang").toBool())
        widgets.spin(-1);
    // Packaged (Store) apps report removal in percent; other uninstallers run under a spinner.
    if (package.value(u"source").toString() == u"msstore")
        widgets.percentBar(durationOf(behaviour));
    else
        widgets.spin(durationOf(behaviour));

    // An absent code gives 0, which is success. Only 3010 and 1641 mean reboot-required, and any
    // other non-zero code is a failure.
    const qint64 uninstallerCode = qint64(behaviour.value(u"uninstallerExitCode").toDouble(0));
    qint64 exitCode = 0;
    if (uninstallerCode == 0) {
        printLine(u"Successfully uninstalled"_s);
    } else if (uninstallerCode == 3010 || uninstallerCode == 1641) {
        printLine(u"Successfully uninstalled"_s);
        printLine(u"Restart your PC to finish uninstallation."_s);
        exitCode = kRebootRequiredToFinish;
    } else {
        printLine(u"Uninstall failed with exit code: %1"_s.arg(uninstallerCode));
        exitCode = kUninstallFailed;
    }
    // As in install, "exitCode" overrides the final code but not the printed lines.
    exitCode = codeValue(behaviour.value(u"exitCode"), exitCode);
    const bool succeeded = exitCode == 0 || exitCode == kRebootRequiredToFinish;
    // "removes" overrides whether the package leaves the installed set, and by default it does so
    // only on success. "leavesInstalled" keeps the package installed whatever the outcome.
    if (behaviour.value(u"removes").toBool(succeeded)
        && !behaviour.value(u"leavesInstalled").toBool())
        setInstalled(machine, id, std::nullopt);
    return exitCode;
}

} // namespace winsim
