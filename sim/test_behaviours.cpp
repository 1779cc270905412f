// `winsim BEHAVIOUR …`: small child programs for the process layer's tests.
//   args                 prints its arguments as one compact JSON array (UTF-8)
//   exit CODE            exits with CODE (decimal, may be negative, or 0x…)
//   pieces MS HEX…       writes each hex-encoded piece to standard output, MS ms apart
//   stderr HEX           writes the hex-encoded bytes to standard error
//   stdin                reads standard input to its end, then prints "eof"
//   hang                 never ends by itself
//   crash                dies of a signal, as a crashing program does
//   big BYTES            writes BYTES bytes of text lines
//   tree                 starts `winsim hang`, prints that child's process id, then hangs
//   cmdline              prints its own command line as Windows handed it over (Windows only)
//   terminal             prints whether its standard output and error are a console, and the
//                        console's width: "out=1 err=1 columns=240" (0 and 0 for pipes)
#include "console.h"
#include "tools.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstdio>

namespace winsim {

using namespace Qt::StringLiterals;

namespace {

qint64 parseCode(const QString &text)
{
    bool ok = false;
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        return qint64(text.mid(2).toULongLong(&ok, 16));
    return text.toLongLong(&ok);
}

} // namespace

qint64 runTestBehaviour(const QStringList &args)
{
    const QString behaviour = args.value(0);
    if (behaviour == u"args") {
        writeOut(
            QJsonDocument(QJsonArray::fromStringList(args.mid(1))).toJson(QJsonDocument::Compact));
        return 0;
    }
    if (behaviour == u"exit")
        return parseCode(args.value(1));
    if (behaviour == u"pieces") {
        const int delay = args.value(1).toInt();
        for (qsizetype i = 2; i < args.size(); ++i) {
            if (i > 2)
                sleepMs(delay);
            writeOut(QByteArray::fromHex(args.at(i).toLatin1()));
        }
        return 0;
    }
    if (behaviour == u"stderr") {
        writeErr(QByteArray::fromHex(args.value(1).toLatin1()));
        return 0;
    }
    if (behaviour == u"stdin") {
        while (std::fgetc(stdin) != EOF) {
        }
        writeOut("eof");
        return 0;
    }
    if (behaviour == u"hang") {
        for (;;)
            sleepMs(1000);
    }
    if (behaviour == u"crash") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (behaviour == u"big") {
        const qint64 total = args.value(1).toLongLong();
        const QByteArray line = QByteArray(99, 'x') + '\n';
        for (qint64 written = 0; written < total; written += line.size())
            writeOut(line.left(qsizetype(qMin<qint64>(line.size(), total - written))));
        return 0;
    }
    if (behaviour == u"tree") {
        // An installer that the program started: it must end with the program's tree. On
        // Windows the caller's Job Object holds it; on Linux it dies with us, as we die with
        // the caller, so that a caller killed outright leaves neither behind.
        QProcess child;
#ifdef Q_OS_LINUX
        child.setChildProcessModifier([parent = ::getpid()] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) // we were gone before the line above took effect
                ::_exit(127);
        });
#endif
        child.start(QCoreApplication::applicationFilePath(), {u"hang"_s});
        if (!child.waitForStarted(10'000))
            return 3;
        writeOut(QByteArray::number(child.processId()) + "\r\n");
        for (;;)
            sleepMs(1000);
    }
    if (behaviour == u"cmdline") {
#ifdef Q_OS_WIN
        writeOut(QString::fromWCharArray(GetCommandLineW()).toUtf8());
        return 0;
#else
        writeErr("winsim: cmdline is Windows-only\n");
        return 2;
#endif
    }
    if (behaviour == u"terminal") {
#ifdef Q_OS_WIN
        CONSOLE_SCREEN_BUFFER_INFO out;
        CONSOLE_SCREEN_BUFFER_INFO err;
        const bool outIsConsole = GetConsoleScreenBufferInfo(standardHandle(false), &out) != 0;
        const bool errIsConsole = GetConsoleScreenBufferInfo(standardHandle(true), &err) != 0;
        const int columns = outIsConsole ? out.dwSize.X : 0;
#else
        const bool outIsConsole = ::isatty(STDOUT_FILENO) == 1;
        const bool errIsConsole = ::isatty(STDERR_FILENO) == 1;
        winsize size{};
        const int columns = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
#endif
        printLine(u"out=%1 err=%2 columns=%3"_s.arg(int(outIsConsole))
                      .arg(int(errIsConsole))
                      .arg(columns));
        return 0;
    }
    writeErr("winsim: unknown behaviour\n");
    return 2;
}

} // namespace winsim
