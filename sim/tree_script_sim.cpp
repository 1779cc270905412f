// The system check's process-tree script (it calls Start-Process for ping.exe with -PassThru,
// prints the child's process id and sleeps): a child that runs until it is killed, its id,
// and a wait without end, so that the caller's limit ends the run.
#include "console.h"
#include "tools.h"

#include <QCoreApplication>
#include <QProcess>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace winsim {

using namespace Qt::StringLiterals;

std::optional<qint64> answerTreeScript(Machine &machine, const QString &script)
{
    if (!script.contains(u"Start-Process"_s) || !script.contains(u"ping.exe"_s)
        || !script.contains(u"-PassThru"_s))
        return std::nullopt;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath()); // the simulator itself
    child.setArguments({u"hang"_s});
#ifdef Q_OS_WIN
    Q_UNUSED(machine);
#else
    // "childEscapes": the child leaves its parent's process group, as a child that broke away
    // from its parent's Job Object would on Windows, so that ending the tree misses it.
    if (machine.data().value(u"powershell").toObject().value(u"childEscapes").toBool())
        child.setChildProcessModifier([] { ::setsid(); });
#endif
    child.start();
    if (!child.waitForStarted(10'000))
        return 1;
    printLine(QString::number(child.processId()));
    for (;;)
        sleepMs(1000);
}

} // namespace winsim
