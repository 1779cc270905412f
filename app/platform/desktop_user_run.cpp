#include "platform/desktop_user_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tolvane {

using namespace Qt::StringLiterals;

void markAsDesktopUserRun(QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDesktopUserRunVariable), u"1"_s);
    process.setProcessEnvironment(environment);
}

} // namespace tolvane
