/*
 * Decides whether the desktop shell's token may serve an unelevated run. Outside Windows, it marks
 * a child process through its environment so that the simulator treats it as the desktop user's
 * run.
 */
#include "platform/desktop_user_run.h"

#include "platform/platform_texts.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tolvane {

using namespace Qt::StringLiterals;

std::optional<QString> refusalOfShellToken(const ShellToken &token)
{
    // The account is checked before elevation, so a shell of another account is refused for that
    // reason even when it is also elevated.
    if (!token.sameAccount)
        return platform_texts::shellOfAnotherAccount.arg(token.account, token.ownAccount);
    if (token.elevated)
        return platform_texts::shellElevated.arg(token.account);
    return std::nullopt;
}

#ifndef Q_OS_WIN
void markAsDesktopUserRun(QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDesktopUserRunVariable), u"1"_s);
    process.setProcessEnvironment(environment);
}
#endif

} // namespace tolvane
