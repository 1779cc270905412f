// cmd /c: the two commands Tolvane gives the command interpreter — "where NAME" to locate
// winget, and "start "" TARGET" for the Store link — plus cmd's answer to anything else.
#include "console.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

QStringList searchPath()
{
#ifdef Q_OS_WIN
    const QChar separator = u';';
#else
    const QChar separator = u':';
#endif
    return qEnvironmentVariable("PATH").split(separator, Qt::SkipEmptyParts);
}

// Windows `where NAME`: the current folder first, then every PATH folder in order; in each,
// NAME itself and NAME with each PATHEXT extension. Every match is printed.
qint64 where(const Machine &machine, const QString &name)
{
    const QJsonArray hidden = machine.data().value(u"where").toObject().value(u"hide").toArray();
    const bool hide = hidden.contains(QJsonValue(name.toLower()));
    QStringList extensions = {QString()};
    const QString pathExt = qEnvironmentVariable("PATHEXT", u".COM;.EXE;.BAT;.CMD"_s);
    for (const QString &ext : pathExt.split(u';', Qt::SkipEmptyParts))
        extensions << ext.toLower();
    QStringList folders = {QDir::currentPath()};
    folders += searchPath();
    QStringList found;
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &ext : std::as_const(extensions)) {
            const QFileInfo candidate(QDir(folder).filePath(name + ext));
            if (candidate.isFile() && candidate.isExecutable()
                && !found.contains(candidate.absoluteFilePath()))
                found << candidate.absoluteFilePath();
        }
    }
    if (hide || found.isEmpty()) {
        printErrLine(u"INFO: Could not find files for the given pattern(s)."_s);
        return 1;
    }
    for (const QString &path : std::as_const(found))
        printLine(QDir::toNativeSeparators(path));
    return 0;
}

} // namespace

qint64 runCmd(Machine &machine, const QStringList &args)
{
    if (args.size() >= 2 && args.at(0).compare(u"/c", Qt::CaseInsensitive) == 0) {
        const QString command = args.at(1).toLower();
        if (command == u"where" && args.size() == 3)
            return where(machine, args.at(2));
        if (command == u"start")
            return 0; // recorded with the call; the target opens elsewhere
        printErrLine(
            u"'%1' is not recognized as an internal or external command,"_s.arg(args.at(1)));
        printErrLine(u"operable program or batch file."_s);
        return 1;
    }
    // An interactive interpreter would wait for input; with its input closed it ends.
    printLine(u"Microsoft Windows [Version 10.0.22631.4602]"_s);
    printLine(u"(c) Microsoft Corporation. All rights reserved."_s);
    return 0;
}

} // namespace winsim
