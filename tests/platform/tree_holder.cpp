// `tree_holder WINSIM`: stands for Tolvane in the test of a caller that dies outright. It runs
// `WINSIM tree` (a child that starts a child of its own) as every run is made, prints what the
// child prints, and waits until it is killed.
#include "platform/process_runner.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tolvane;

namespace {

QCoro::Task<> holdTree(QString winsim)
{
    RunOptions options{.output = OutputMode::Streamed, .onStdOut = [](const QString &text) {
                           std::fputs(text.toUtf8().constData(), stdout);
                           std::fflush(stdout);
                       }};
    const CommandLine tree{.program = std::move(winsim), .arguments = {u"tree"_s}};
    // Far beyond any test: the test kills us long before.
    co_await runProcess(tree, 600s, std::move(options));
    QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    QCoro::Task<> holding = holdTree(app.arguments().at(1));
    return app.exec();
}
