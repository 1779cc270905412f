// winsim: plays the Windows programs Tolvane drives, against the simulated machine named by
// TOLVANE_SIM_STATE. It acts by the name it was started under.
#include "console.h"
#include "machine.h"
#include "tools.h"
#include "uninstall_registry.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace winsim;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString program = args.takeFirst();
    // The name it plays, as on every platform: Windows' own ".exe" of the tools that Tolvane
    // starts by bare name is dropped (explorer.exe and msiexec.exe keep theirs).
    QString name = QFileInfo(program).fileName().toLower();
    for (const QString &bare : {u"winsim"_s, u"winget"_s, u"powershell"_s, u"whoami"_s, u"cmd"_s}) {
        if (name == bare + u".exe"_s)
            name = bare;
    }

    if (args.value(0) == QLatin1StringView(kFinishRemovalSwitch))
        exitWith(finishRemovalLater(args.mid(1)));
    if (name == u"winsim")
        exitWith(runTestBehaviour(args));

    Machine machine = Machine::load();
    machine.recordCall(name, args);
    if (name == u"winget" || name == u"winget.exe")
        exitWith(runWinget(machine, args));
    if (name == u"powershell" || name == u"powershell.exe")
        exitWith(runPowerShell(machine, args));
    if (name == u"whoami" || name == u"whoami.exe")
        exitWith(runWhoami(machine, args));
    if (name == u"cmd" || name == u"cmd.exe")
        exitWith(runCmd(machine, args));
    if (name == u"explorer.exe" || name == u"explorer")
        exitWith(runExplorer(machine, args));
    if (name == u"msiexec.exe" || name == u"msiexec")
        exitWith(runMsiexec(machine, args));
    exitWith(runInstalledProgram(machine, QFileInfo(program).absoluteFilePath(), args));
}
