// The stream handler on the pipe output of a classic (before 1.29) winget install with 10,000
// and 100,000 progress redraws, fed as the process layer hands it over. Cost must grow with the
// output only: the time per redraw stays the same from 10,000 to 100,000. The "linearity" runs
// time both sizes in alternation and report per-redraw time at 100,000 ÷ at 10,000 (target ≈ 1).
//   mixed/4KiB:     bars of bytes and percent, spinner frames, ClearLine, message lines, in
//                   reads of 4 KiB of UTF-8 (cut anywhere, also inside a figure or a character)
//   run/4KiB:       one long run of CR redraws with no line feed until the end, in reads of 4 KiB
//                   (every read carries a tail over to the next)
//   run/one read:   the same run in a single read
#include "platform/stream_handler.h"
#include "platform/utf8_stream_decoder.h"

#include <QElapsedTimer>
#include <QList>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

enum Mode { Mixed = 0, RunChunked = 1, RunOneRead = 2 };

constexpr int kReadBytes = 4096;
constexpr int kBarCells = 30;
constexpr qint64 kTotalBytes = 305LL << 20;

QString bar(double fraction)
{
    const int full = std::clamp(int(fraction * kBarCells), 0, kBarCells);
    return QString(full, u'█') + QString(kBarCells - full, u'▒');
}

// winget's amount of bytes: 2 decimals below 10, 1 below 100, a leading blank below 1000.
QString megabytes(qint64 bytes)
{
    const double value = double(bytes) / double(1 << 20);
    if (bytes == 0)
        return u"0.00 B"_s;
    if (value < 10)
        return QString::number(value, 'f', 2) + u" MB"_s;
    if (value < 100)
        return QString::number(value, 'f', 1) + u" MB"_s;
    return u' ' + QString::number(value, 'f', 0) + u" MB"_s;
}

QString byteRedraw(int step, int steps)
{
    const qint64 done = kTotalBytes * step / steps;
    return u"\r  "_s + bar(double(done) / double(kTotalBytes)) + u"  "_s + megabytes(done)
           + u" / "_s + megabytes(kTotalBytes);
}

QString percentRedraw(int step, int steps)
{
    const double fraction = double(step) / steps;
    return u"\r  "_s + bar(fraction) + u"  "_s + QString::number(int(fraction * 100)) + u'%';
}

const QString &clearLine()
{
    static const QString text = u'\r' + QString(120, u' ') + u'\r';
    return text;
}

// An install in rounds of 1,000 redraws: a download bar (or a Store step in percent), then the
// spinner of the installer run; `redraws` in all.
QString mixedOutput(int redraws)
{
    static const QString frames = u"-\\|/"_s;
    QString text = u"Found Example Program [Example.Program] Version 4.2.1\r\n"
                   "This application is licensed to you by its owner.\r\n"_s;
    for (int round = 0; round < redraws / 1000; ++round) {
        const bool bytes = round % 2 == 0;
        text += bytes ? u"Downloading https://downloads.example.com/setup-4.2.1.exe\r\n"_s
                      : u"Starting package download...\r\n"_s;
        const int steps = 799;
        for (int step = 0; step <= steps; ++step)
            text += bytes ? byteRedraw(step, steps) : percentRedraw(step, steps);
        text += u"\r\n"_s;
        if (bytes)
            text += u"Successfully verified installer hash\r\n"_s;
        text += u"Starting package install..."_s;
        for (int frame = 0; frame < 200; ++frame)
            text += u"\r   "_s + frames.at(frame % 4) + u' ';
        text += clearLine() + u"Successfully installed\r\n"_s;
    }
    return text;
}

QString redrawRun(int redraws)
{
    QString text = u"Downloading https://downloads.example.com/setup-4.2.1.exe\r\n"_s;
    for (int step = 0; step < redraws; ++step)
        text += byteRedraw(step, redraws - 1);
    return text + u"\r\n"_s;
}

// The reads of one run, decoded as the process layer does: 4 KiB of bytes at a time.
QList<QString> readsOf(const QString &text, int mode)
{
    if (mode == RunOneRead)
        return {text};
    const QByteArray bytes = text.toUtf8();
    Utf8StreamDecoder decoder;
    QList<QString> reads;
    for (qsizetype at = 0; at < bytes.size(); at += kReadBytes)
        reads.append(decoder.decode(QByteArrayView(bytes).sliced(at).first(
            std::min<qsizetype>(kReadBytes, bytes.size() - at))));
    return reads;
}

const QList<QString> &reads(int mode, int redraws)
{
    static std::map<std::pair<int, int>, QList<QString>> cache;
    const auto key = std::make_pair(mode, redraws);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache
                    .emplace(key, readsOf(mode == Mixed ? mixedOutput(redraws) : redrawRun(redraws),
                                          mode))
                    .first;
    return found->second;
}

struct Outcome
{
    int lines = 0;
    int progressEvents = 0;
    double lastProgress = -1;
};

Outcome handleRun(int mode, int redraws)
{
    Outcome outcome;
    StreamHandler handler([&outcome](const QString &) { ++outcome.lines; },
                          [&outcome](double fraction) {
                              ++outcome.progressEvents;
                              outcome.lastProgress = fraction;
                          });
    for (const QString &read : reads(mode, redraws))
        handler.feed(StreamHandler::Stream::Out, read);
    handler.finish();
    return outcome;
}

// Every run must end on a full bar: a handler that drops the drawing measures nothing.
bool endsOnFullBar(benchmark::State &state, int mode, int redraws)
{
    const Outcome outcome = handleRun(mode, redraws);
    if (outcome.lastProgress == 1.0 && outcome.lines > 0)
        return true;
    state.SkipWithError("the run does not end on a full bar");
    return false;
}

void setLabel(benchmark::State &state, int mode)
{
    static const char *const labels[] = {"mixed/4KiB", "run/4KiB", "run/one read"};
    state.SetLabel(labels[mode]);
}

void streamHandler(benchmark::State &state)
{
    const int mode = int(state.range(0));
    const int redraws = int(state.range(1));
    setLabel(state, mode);
    if (!endsOnFullBar(state, mode, redraws))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(handleRun(mode, redraws).progressEvents);
    state.counters["per_redraw"]
        = benchmark::Counter(double(redraws), benchmark::Counter::kIsIterationInvariantRate
                                                  | benchmark::Counter::kInvert);
}
BENCHMARK(streamHandler)
    ->ArgsProduct({{Mixed, RunChunked, RunOneRead}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);

void linearity(benchmark::State &state)
{
    const int mode = int(state.range(0));
    setLabel(state, mode);
    if (!endsOnFullBar(state, mode, 10000) || !endsOnFullBar(state, mode, 100000))
        return;
    qint64 smallNs = 0;
    qint64 largeNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(handleRun(mode, 10000).progressEvents);
        smallNs += timer.nsecsElapsed();
        timer.restart();
        benchmark::DoNotOptimize(handleRun(mode, 100000).progressEvents);
        largeNs += timer.nsecsElapsed();
    }
    const double runs = double(state.iterations());
    state.counters["ns_per_redraw_10k"] = double(smallNs) / runs / 100000.0;
    state.counters["ns_per_redraw_100k"] = double(largeNs) / runs / 100000.0;
    state.counters["ratio"] = double(largeNs) / double(smallNs);
}
BENCHMARK(linearity)->DenseRange(Mixed, RunOneRead)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
