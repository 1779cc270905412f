// `winget`: dispatch by command, the version, and what the commands share.
#include "winget_sim.h"

#include "console.h"
#include "tools.h"

#include <QJsonObject>
#include <QVersionNumber>

#include <csignal>
#include <optional>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// This version is reported when the machine file gives none.
constexpr auto kDefaultVersion = u"1.9.25200";

// Printed for a bare `winget` and after an unrecognized command.
void printHelp(const Machine &machine)
{
    printLine(u"Windows Package Manager v"_s + wingetVersion(machine));
    printLine(u"Copyright (c) Microsoft Corporation. All rights reserved."_s);
    printLine(QString());
    printLine(u"The winget command line utility enables installing applications and other "
              "packages from the command line."_s);
    printLine(QString());
    printLine(u"usage: winget  [<command>] [<options>]"_s);
    printLine(QString());
    printLine(u"The following commands are available:"_s);
    printLine(u"  install    Installs the given package"_s);
    printLine(u"  show       Shows information about a package"_s);
    printLine(u"  source     Manage sources of packages"_s);
    printLine(u"  search     Find and show basic info of packages"_s);
    printLine(u"  list       Display installed packages"_s);
    printLine(u"  upgrade    Shows and performs available upgrades"_s);
    printLine(u"  uninstall  Uninstalls the given package"_s);
    printLine(u"  export     Exports a list of the installed packages"_s);
    printLine(QString());
    printLine(u"For more details on a specific command, pass it the help argument. [-?]"_s);
}

} // namespace

QString wingetVersion(const Machine &machine)
{
    const QString version = machine.data().value(u"winget").toObject().value(u"version").toString();
    // An empty or absent winget.version falls back to the default.
    return version.isEmpty() ? QString::fromUtf16(kDefaultVersion) : version;
}

bool classicEra(const Machine &machine)
{
    const QString era = machine.data().value(u"winget").toObject().value(u"era").toString();
    // An explicit era wins: "modern" means the newer display, and any other non-empty text means
    // classic.
    if (!era.isEmpty())
        return era != u"modern";
    // Otherwise the version decides. Example: with no version set, the default 1.9.25200 compares
    // below 1.29, so the console is classic.
    return QVersionNumber::fromString(wingetVersion(machine)) < QVersionNumber(1, 29);
}

qint64 codeValue(const QJsonValue &value, qint64 fallback)
{
    // JSON numbers are truncated to integers.
    if (value.isDouble())
        return qint64(value.toDouble());
    const QString text = value.toString();
    bool ok = false;
    // Text starting with "0x" is read as unsigned hex, and any other text as signed decimal.
    // Example: "0x10" gives 16 and "12" gives 12, while "abc", an empty string or a missing value
    // give the fallback.
    const qint64 code = text.startsWith(u"0x", Qt::CaseInsensitive)
                            ? qint64(text.mid(2).toULongLong(&ok, 16))
                            : text.toLongLong(&ok);
    return ok ? code : fallback;
}

void openSources(const Machine &machine, const WingetConsole &console)
{
    const int openMs = machine.data().value(u"winget").toObject().value(u"openMs").toInt(0);
    // The open step spins through the caller's console, so it draws in whatever mode that console
    // has.
    if (openMs > 0)
        console.spin(openMs);
}

WingetArgs parseArgs(const QStringList &args, const QHash<QString, QString> &shortNames,
                     const QSet<QString> &valueOptions, const QSet<QString> &flagOptions)
{
    WingetArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString name;
        // Long names are lowercased, so --ID equals --id. Values keep their case.
        if (arg.startsWith(u"--"))
            name = arg.mid(2).toLower();
        else if (arg.startsWith(u'-') && arg.size() > 1)
            name = shortNames.value(arg.mid(1), u"?"_s);
        // Non-option arguments and a lone "-" are positional. The first becomes the query, the
        // second the unknown argument, and later ones are dropped. Example: `-e --id Foo bar baz`
        // gives the exact flag, id Foo, query bar and unknown baz.
        if (name.isEmpty()) {
            if (parsed.query.isEmpty())
                parsed.query = arg;
            else if (parsed.unknown.isEmpty())
                parsed.unknown = arg;
            continue;
        }
        // A later value for the same option replaces an earlier one. A value option given last has
        // nothing to take and falls through to be rejected.
        if (valueOptions.contains(name) && i + 1 < args.size()) {
            parsed.values.insert(name, args.at(++i));
        } else if (flagOptions.contains(name)) {
            parsed.flags.insert(name);
        } else if (parsed.unknown.isEmpty()) {
            parsed.unknown = arg;
        }
    }
    return parsed;
}

qint64 rejectArgument(const QString &argument)
{
    printLine(u"Argument name was not recognized for the current command: '%1'"_s.arg(argument));
    return kInvalidArguments;
}

namespace {

// A command that the machine file makes fail: "crash" dies of a signal, "hang" never ends,
// a number (or "0x…" text) is the exit code it ends with at once. None: the command runs.
std::optional<qint64> failCommand(const Machine &machine, const QString &command)
{
    // The lookup uses the command word as typed and lowercased, so an alias such as "ls" needs its
    // own entry.
    const QJsonValue failure
        = machine.data().value(u"winget").toObject().value(u"fails").toObject().value(command);
    if (failure.isUndefined())
        return std::nullopt;
    if (failure == u"crash"_s) {
        // The default handler is restored first, so the raised signal ends the process.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (failure == u"hang"_s) {
        for (;;)
            sleepMs(1000);
    }
    // A number or "0x" text becomes the exit code, and any other text gives 1.
    return codeValue(failure, 1);
}

} // namespace

qint64 runWinget(Machine &machine, const QStringList &args)
{
    const QString command = args.value(0).toLower();
    const QStringList rest = args.mid(1);
    // The failure check runs before every command, --version and help included.
    if (const std::optional<qint64> code = failCommand(machine, command))
        return *code;
    if (command == u"--version" || command == u"-v") {
        printLine(u'v' + wingetVersion(machine));
        return 0;
    }
    if (command == u"list" || command == u"ls")
        return runList(machine, rest);
    if (command == u"search" || command == u"find")
        return runSearch(machine, rest);
    if (command == u"export")
        return runExport(machine, rest);
    if (command == u"install" || command == u"add")
        return runInstall(machine, rest);
    if (command == u"uninstall" || command == u"remove" || command == u"rm")
        return runUninstall(machine, rest);
    if (command == u"source")
        return runSource(machine, rest);
    // With no arguments, value(0) is empty, so help is printed and the exit code is 0.
    if (command.isEmpty()) {
        printHelp(machine);
        return 0;
    }
    // The command is echoed as typed, not lowercased.
    printLine(u"Unrecognized command: '%1'"_s.arg(args.value(0)));
    printHelp(machine);
    return kInvalidArguments;
}

} // namespace winsim
