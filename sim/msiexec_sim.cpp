// msiexec.exe: removes a Windows Installer product by its product code, the key of its
// uninstall-registry entry. Switches are case-blind and start with "/" or "-"; the code may
// follow the switch directly ("/X{…}", as UninstallString writes it) or as the next argument.
// Exit codes are Windows Installer's: 0, 1602 cancelled, 1605 unknown product, 1639 bad
// command line, or the entry's own (3010: restart needed).
#include "tools.h"
#include "uninstall_registry.h"

#include <QRegularExpression>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kUserExit = 1602;
constexpr qint64 kUnknownProduct = 1605;
constexpr qint64 kInvalidCommandLine = 1639;

struct Request
{
    bool remove = false;      // /x, /uninstall
    bool maintenance = false; // /i, /package on an installed product: its maintenance dialog
    bool quiet = false;       // /q, /qn, /quiet, /passive, /qb…: no question is asked
    QString product;
    bool valid = true;
};

Request parse(const QStringList &args)
{
    static const QRegularExpression action(uR"(^[/-](x|uninstall|i|package)(.*)$)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quiet(uR"(^[/-](q[nbr]?[+-]?|quiet|passive)$)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression restart(uR"(^[/-](norestart|promptrestart|forcerestart)$)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression log(uR"(^[/-]l[*!+iwearucmopvx]*$)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    Request request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (const auto m = action.match(arg); m.hasMatch()) {
            const QString verb = m.captured(1).toLower();
            (verb == u"x" || verb == u"uninstall" ? request.remove : request.maintenance) = true;
            request.product = m.captured(2).isEmpty() ? args.value(++i) : m.captured(2);
        } else if (quiet.match(arg).hasMatch()) {
            request.quiet = true;
        } else if (log.match(arg).hasMatch()) {
            ++i; // the log file
        } else if (!restart.match(arg).hasMatch()) {
            request.valid = false;
        }
    }
    if (request.product.isEmpty() || request.remove == request.maintenance)
        request.valid = false;
    return request;
}

} // namespace

qint64 runMsiexec(Machine &machine, const QStringList &args)
{
    const Request request = parse(args);
    if (!request.valid)
        return kInvalidCommandLine; // msiexec shows its usage box and ends with this
    for (const ArpRecord &record : installedArpEntries(machine)) {
        if (record.entry.value(u"key").toString().compare(request.product, Qt::CaseInsensitive)
            == 0)
            return actAsUninstaller(machine, record, request.remove && request.quiet, kUserExit);
    }
    return kUnknownProduct;
}

} // namespace winsim
