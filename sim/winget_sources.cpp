// `winget source list` and `winget source reset --force`: the machine's two default sources,
// and a source that fails ("winget": {"sourceError": "0x8A15000F"}) until it is reset.
#include "console.h"
#include "winget_sim.h"
#include "winget_table.h"

#include <QJsonObject>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

inline constexpr qint64 kCommandRequiresAdmin = 0x8A150019;

// Gives nullopt when the key is missing or null; any other value goes through codeValue, with
// 0x8A15000F as its fallback.
std::optional<qint64> sourceError(const Machine &machine)
{
    const QJsonValue error = machine.data().value(u"winget").toObject().value(u"sourceError");
    if (error.isUndefined() || error.isNull())
        return std::nullopt;
    return codeValue(error, 0x8A15000F);
}

qint64 listSources(const Machine &machine)
{
    if (const std::optional<qint64> error = sourceError(machine)) {
        printLine(u"An unexpected error occurred while executing the command: "_s);
        // The quint32 cast keeps the printed code to 32 bits: a stored 0x8A15000F prints as
        // "0x8a15000f : Data required by the source is missing".
        printLine(u"0x"_s + QString::number(quint32(*error), 16)
                  + u" : Data required by the "
                    u"source is missing"_s);
        // The source error itself becomes the exit code, and it stays on every later list until a
        // reset removes it.
        return *error;
    }
    // The era sets printTable's classic sizing: the 120-column console and the first-50-rows rule.
    printTable({u"Name"_s, u"Argument"_s, u"Explicit"_s},
               {{u"msstore"_s, u"https://storeedgefd.dsx.mp.microsoft.com/v9.0"_s, u"false"_s},
                {u"winget"_s, u"https://cdn.winget.microsoft.com/cache"_s, u"false"_s}},
               classicEra(machine));
    return 0;
}

qint64 resetSources(Machine &machine, const QStringList &args)
{
    // --force may stand anywhere among the remaining arguments; without it the machine file is not
    // touched.
    if (!args.contains(u"--force"_s)) {
        printLine(u"The sources are reset only with --force."_s);
        return kInvalidArguments;
    }
    // Elevation is checked before the update, so a refused reset leaves sourceError in place.
    if (!machine.runsElevated()) {
        printLine(u"This command requires administrator privileges to execute."_s);
        return kCommandRequiresAdmin;
    }
    // The "winget" object is copied, edited and inserted back, keeping its other keys such as the
    // version; afterwards sourceError returns nullopt and listSources prints the table.
    machine.update([](QJsonObject &data) {
        QJsonObject winget = data.value(u"winget").toObject();
        winget.remove(u"sourceError"_s);
        data.insert(u"winget"_s, winget);
    });
    printLine(u"Resetting all sources...Done"_s);
    return 0;
}

} // namespace

qint64 runSource(Machine &machine, const QStringList &args)
{
    // Matched case-insensitively; with no arguments value(0) is empty and falls through to the
    // unrecognized branch.
    const QString command = args.value(0).toLower();
    if (command == u"list" || command == u"ls")
        return listSources(machine);
    if (command == u"reset")
        return resetSources(machine, args.mid(1));
    // Echoes the argument as typed, not lowercased.
    printLine(u"Unrecognized command: '%1'"_s.arg(args.value(0)));
    return kInvalidArguments;
}

} // namespace winsim
