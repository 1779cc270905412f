// Resolving every installed program against one inventory: 300 programs, 2,000 Start-menu
// shortcuts, 500 uninstall entries (plus App Paths, Start apps and Appx packages), on real
// files. The pass should cost at most about twice asking the file system once about each
// distinct path the inventory names: statEachDistinctPath is that yardstick, passOverStats
// measures both in each iteration and reports their ratio, and resolvePassPerProgram shows
// what re-asking every path for every program (a resolver per program) costs.
#include "launcher/launch_resolver.h"
#include "launcher/launch_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

constexpr int kPrograms = 300;
constexpr int kShortcuts = 2000;
constexpr int kUninstallEntries = 500;

// Names that survive normalisation (which drops digits): letters from a number.
QString letters(int n)
{
    QString text;
    do {
        text.prepend(QChar(u'a' + n % 26));
        n /= 26;
    } while (n > 0);
    return text;
}

// One record of the script's output (every value is text).
QVariantMap record(const QList<std::pair<QString, QString>> &members)
{
    QVariantMap made;
    for (const auto &[key, value] : members)
        made.insert(key, value);
    return made;
}

struct Program
{
    QString id, name;
    std::optional<QString> installedName;
};

struct Fixture
{
    QTemporaryDir root;
    Inventory inventory;
    QList<Program> programs;
    QStringList distinctPaths;

    QString touch(const QString &relative)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    Fixture()
    {
        // Installed programs: a third of them "Microsoft …", so that many names share their
        // first word, as on real machines. A tenth have no name from the installed-package
        // scan (their uninstall entry is found by name), and a thirtieth are not on the
        // machine at all (every source is tried).
        for (int i = 0; i < kPrograms; ++i) {
            const QString word = u"Tool"_s + letters(i);
            const QString name = i % 3 == 0 ? u"Microsoft "_s + word : word;
            const QString folder = u"Apps/"_s + word;
            if (i % 30 == 29) {
                programs.append({u"Vendor."_s + word, name, std::nullopt});
                continue;
            }
            programs.append(
                {u"Vendor."_s + word, name,
                 i % 10 == 7 ? std::nullopt : std::optional<QString>(name + u" 2.1 (x64)"_s)});
            const QString exe = touch(folder + u'/' + word + u".exe"_s);
            touch(folder + u"/unins000.exe"_s);
            inventory.uninstallEntries.append(
                record({{u"n"_s, name + u" 2.1 (x64)"_s},
                        {u"i"_s, i % 2 ? u"\""_s + exe + u"\",0"_s : QString()},
                        {u"l"_s, root.filePath(folder)},
                        {u"u"_s, root.filePath(folder + u"/unins000.exe"_s)}}));
            if (i % 4 == 0) // some are known by their shortcut and a helper next to it
                inventory.shortcuts.append({name, u"M\\"_s + name + u".lnk"_s, exe});
            if (i % 4 == 1)
                inventory.shortcuts.append(
                    {name + u" Help"_s, u"M\\"_s + name + u" Help.lnk"_s, exe});
            if (i % 5 == 0)
                inventory.appPaths.append(record({{u"n"_s, word + u".exe"_s}, {u"p"_s, exe}}));
        }
        // Everything else on the machine: shortcuts of other programs (a fifth of them gone),
        // uninstall entries, App Paths, Start apps and Appx packages.
        for (int i = 0; inventory.shortcuts.size() < kShortcuts; ++i) {
            const QString word = u"Other"_s + letters(i);
            const QString target = i % 5 == 0 ? root.filePath(u"Gone/"_s + word + u".exe"_s)
                                              : touch(u"Others/"_s + word + u".exe"_s);
            const QString name = i % 2 ? u"Microsoft "_s + word : word;
            inventory.shortcuts.append({name, u"M\\"_s + name + u".lnk"_s, target});
            if (inventory.uninstallEntries.size() < kUninstallEntries) {
                inventory.uninstallEntries.append(record(
                    {{u"n"_s, name}, {u"i"_s, target}, {u"l"_s, QString()}, {u"u"_s, QString()}}));
            }
            if (i < 150)
                inventory.appPaths.append(record({{u"n"_s, word + u".exe"_s}, {u"p"_s, target}}));
            if (i < 300) {
                inventory.startApps.append(
                    record({{u"n"_s, name}, {u"id"_s, word + u"_8w!App"_s}}));
            }
            if (i < 100) {
                inventory.appxPackages.append(record(
                    {{u"f"_s, word + u"_8w"_s}, {u"l"_s, QString()}, {u"n"_s, u"Pkg."_s + word}}));
            }
        }
        QSet<QString> seen;
        auto note = [&](const QString &path) {
            if (!path.isEmpty() && !seen.contains(path)) {
                seen.insert(path);
                distinctPaths.append(path);
            }
        };
        for (const LnkEntry &lnk : inventory.shortcuts)
            note(lnk.linkTarget);
        for (const QVariantMap &record : inventory.uninstallEntries) {
            note(cleanPath(record.value(u"i"_s).toString()));
            note(cleanPath(record.value(u"l"_s).toString()));
        }
        for (const QVariantMap &record : inventory.appPaths)
            note(cleanPath(record.value(u"p"_s).toString()));
    }
};

Fixture &fixture()
{
    static Fixture made;
    return made;
}

void statPaths(const QStringList &paths)
{
    for (const QString &path : paths)
        benchmark::DoNotOptimize(QFileInfo(path).isFile());
}

qsizetype resolveAll(const Fixture &f)
{
    LaunchResolver resolver(f.inventory);
    qsizetype found = 0;
    for (const Program &program : f.programs)
        found += resolver.resolve(program.installedName, program.id, program.name, u"winget"_s)
                     .target.has_value();
    return found;
}

void statEachDistinctPath(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state)
        statPaths(f.distinctPaths);
    state.counters["paths"] = double(f.distinctPaths.size());
}
BENCHMARK(statEachDistinctPath)->Unit(benchmark::kMillisecond);

void resolvePass(benchmark::State &state)
{
    const Fixture &f = fixture();
    qsizetype found = 0;
    for (auto _ : state)
        found = resolveAll(f);
    LaunchResolver probe(f.inventory);
    for (const Program &program : f.programs)
        probe.resolve(program.installedName, program.id, program.name, u"winget"_s);
    state.counters["found"] = double(found);
    state.counters["pathsAsked"] = double(probe.fileFacts().pathsAsked());
}
BENCHMARK(resolvePass)->Unit(benchmark::kMillisecond);

void resolvePassPerProgram(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        for (const Program &program : f.programs) {
            benchmark::DoNotOptimize(resolveLaunch(f.inventory, program.installedName, program.id,
                                                   program.name, u"winget"_s));
        }
    }
}
BENCHMARK(resolvePassPerProgram)->Unit(benchmark::kMillisecond);

// This thread's processor time (user and system), so that other work on a shared machine
// does not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Both costs in each iteration; "ratio" is the pass's processor time over the stats'
// (target ≤ 2), "wallRatio" the same in elapsed time.
void passOverStats(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture &f = fixture();
    double stats = 0, pass = 0;
    Clock::duration statsWall{}, passWall{};
    for (auto _ : state) {
        const double start = threadSeconds();
        const auto startWall = Clock::now();
        statPaths(f.distinctPaths);
        const double statted = threadSeconds();
        const auto stattedWall = Clock::now();
        benchmark::DoNotOptimize(resolveAll(f));
        pass += threadSeconds() - statted;
        passWall += Clock::now() - stattedWall;
        stats += statted - start;
        statsWall += stattedWall - startWall;
    }
    state.counters["ratio"] = pass / stats;
    state.counters["wallRatio"] = double(passWall.count()) / double(statsWall.count());
}
BENCHMARK(passOverStats)->Unit(benchmark::kMillisecond);

} // namespace
