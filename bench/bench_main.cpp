// main() of the benchmark programs without a window: Qt's event loop for the coroutines, and for
// those on the simulated machine the simulator's folder (WINSIM_BIN).
#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef WINSIM_BIN
    qputenv("WINSIM_BIN", WINSIM_BIN);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
