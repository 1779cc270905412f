// Helper of tst_save_kill: saves the list file PATH round after round until it is killed, in
// one of three ways, and prints "writing N" before each write of round N begins and "written"
// once it has ended:
//   write PATH    ListFileSaver::writeFile, as every save writes;
//   save PATH     AppState::save with the data folder of PATH;
//   startup PATH  one start-up load of the list in PATH (which needs a repair, so loading saves).
#include "await_task.h"
#include "save_rounds.h"
#include "state/app_state.h"
#include "state/list_file_saver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

void say(const char *what, int round)
{
    std::printf("%s %d\n", what, round);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    const QString path = app.arguments().value(2);
    if (mode == u"write") {
        // Patched in place: making a text anew would take longer than writing it.
        QByteArray text = tolvane::test::saveRoundText(0);
        const qsizetype digits = text.indexOf("\"round ") + 7;
        for (int round = 1;; ++round) {
            const QByteArray number = QByteArray::number(round).rightJustified(6, '0');
            std::copy(number.begin(), number.end(), text.begin() + digits);
            say("writing", round);
            if (const auto error = tolvane::ListFileSaver::writeFile(path, text)) {
                std::fprintf(stderr, "%s\n", qPrintable(*error));
                return 1;
            }
            say("written", round);
        }
    }
    tolvane::AppState state;
    state.setDataFolder(QFileInfo(path).path());
    if (mode == u"save") {
        state.categories = tolvane::test::saveRoundCategories();
        state.apps = tolvane::test::saveRoundApps(0);
        for (int round = 1;; ++round) {
            state.apps.first()->name = QStringLiteral("round %1").arg(round, 6, 10, QChar(u'0'));
            say("writing", round);
            if (!tolvane::test::awaitTask(state.save()))
                return 1;
            say("written", round);
        }
    }
    if (mode == u"startup") {
        say("writing", 1);
        tolvane::test::awaitTask(state.load());
        say("written", 1);
        return state.failedSaves == 0 ? 0 : 1;
    }
    return 2;
}
