// Helper of tst_save_kill: saves the list file given as its argument round after round, the
// way AppState's saves write it, until it is killed. Prints "ready" after the first round.
#include "save_rounds.h"
#include "state/list_file_saver.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = app.arguments().value(1);
    for (int round = 1;; ++round) {
        if (const auto error
            = tolvane::ListFileSaver::writeFile(path, tolvane::test::saveRoundText(round))) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        if (round == 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
