// powershell: Tolvane only ever hands it -EncodedCommand (base64 of UTF-16LE). The scripts it
// knows are recognised by their content and answered from the machine; anything else gets the
// error PowerShell prints for a command it cannot run, unless the script silenced its errors.
#include "console.h"
#include "tools.h"

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

// PowerShell accepts any unambiguous prefix of a parameter name: -e, -ec, -enc, …
bool isEncodedCommandSwitch(const QString &arg)
{
    if (!arg.startsWith(u'-') || arg.size() < 2)
        return false;
    const QString name = arg.mid(1).toLower();
    return u"encodedcommand"_s.startsWith(name) || name == u"ec";
}

std::optional<QString> decodeEncodedCommand(const QString &text)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() % 2 != 0 || text.isEmpty())
        return std::nullopt;
    const QByteArray &bytes = decoded.decoded;
    QString script(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < script.size(); ++i)
        script[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return script;
}

qint64 cannotRun(const QString &what)
{
    printErrLine(what.left(60) + u" : The term '"_s + what.section(u' ', 0, 0).left(40)
                 + u"' is not recognized as the name of a cmdlet, function, script file, or "
                   u"operable program. Check the spelling of the name, or if a path was "
                   u"included, verify that the path is correct and try again."_s);
    printErrLine(u"    + CategoryInfo          : ObjectNotFound: (:String) [], "
                 u"CommandNotFoundException"_s);
    printErrLine(u"    + FullyQualifiedErrorId : CommandNotFoundException"_s);
    return 1;
}

} // namespace

qint64 runPowerShell(Machine &machine, const QStringList &args)
{
    const qsizetype at
        = std::find_if(args.begin(), args.end(), isEncodedCommandSwitch) - args.begin();
    if (at >= args.size()) {
        // Without a command an interactive shell would start; with its input closed it ends.
        return 0;
    }
    const std::optional<QString> script = decodeEncodedCommand(args.value(at + 1));
    if (!script) {
        printErrLine(u"Cannot process the command because the value specified with "
                     u"-EncodedCommand is not properly encoded. The value must be Base64 "
                     u"encoded."_s);
        return 1;
    }
    if (const auto code = answerArpScript(machine, *script))
        return *code;
    if (const auto code = answerInventoryScript(machine, *script))
        return *code;
    if (const auto code = answerTreeScript(machine, *script))
        return *code;
    // A script that silences its errors prints nothing; powershell then ends with 1 because
    // its last command failed.
    if (script->trimmed().startsWith(u"$ErrorActionPreference='SilentlyContinue'"_s,
                                     Qt::CaseInsensitive))
        return 1;
    return cannotRun(script->trimmed());
}

} // namespace winsim
