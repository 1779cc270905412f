// tolvanectl: Tolvane without a window — the same AppState, list file and log — for
// unattended runs and for diagnosing real machines' output.
#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    err << u"usage: tolvanectl COMMAND [ARG…]"_s << Qt::endl;
    return 2;
}
