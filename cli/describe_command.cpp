// tolvanectl describe install|uninstall CODE: the Hebrew result text of a winget exit code
// (CODE in decimal, negative allowed, or 0x…).
#include "cli_command.h"
#include "unattended_run.h"

#include "winget/exit_texts.h"

namespace tolvane::cli {

using namespace Qt::StringLiterals;

QCoro::Task<int> runDescribeCommand(QStringList arguments)
{
    const QString kind = arguments.value(0);
    const QString text = arguments.value(1).trimmed();
    bool ok = false;
    qint64 code = 0;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        const quint64 value = text.mid(2).toULongLong(&ok, 16);
        ok = ok && value <= 0xFFFFFFFFu;
        code = qint64(value);
    } else {
        code = text.toLongLong(&ok);
    }
    if (arguments.size() != 2 || !ok || (kind != u"install" && kind != u"uninstall")) {
        printErr(u"usage: tolvanectl describe install|uninstall CODE"_s);
        co_return 2;
    }
    // A timeout names the limit the runs of this environment would have.
    const std::chrono::milliseconds limit = timingsFromEnvironment().streamedRunLimit;
    printOut(kind == u"install" ? describeExitCode(code, limit)
                                : describeUninstallCode(code, limit));
    co_return 0;
}

} // namespace tolvane::cli
