// tolvanectl arp: the machine's uninstall-registry entries as Tolvane reads them, as JSON.
#include "cli_command.h"

#include "platform/timings.h"
#include "uninstaller/arp_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runArpCommand(QStringList arguments)
{
    // Any argument is bad usage and ends with exit code 2 before the registry is read.
    if (!arguments.isEmpty()) {
        printErr(u"usage: tolvanectl arp"_s);
        co_return 2;
    }
    // The read is bounded by the script limit of default-constructed Timings, not by timings taken
    // from the environment.
    const QList<ArpEntry> read = co_await readArp(Timings{}.scriptLimit);
    QJsonArray entries;
    for (const ArpEntry &entry : read) {
        entries.append(QJsonObject{{u"keyName"_s, entry.keyName},
                                   {u"displayName"_s, entry.displayName},
                                   {u"uninstallString"_s, entry.uninstallString},
                                   {u"quietUninstallString"_s, entry.quietUninstallString},
                                   {u"installLocation"_s, entry.installLocation},
                                   {u"windowsInstaller"_s, entry.windowsInstaller},
                                   {u"innoSetup"_s, entry.innoSetup}});
    }
    // An empty list is printed as a single [] line. Otherwise the indented document is printed
    // with its trailing line feed trimmed, so the output ends without a blank line.
    printJson(
        entries.isEmpty()
            ? u"[]"_s
            : QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented)).trimmed());
    co_return 0;
}

} // namespace tolvane::cli
