#pragma once

// What the benchmarks on a simulated machine share: the machine file around the packages, a list
// file as this system writes it, and an AppState started on the machine as the window starts it.
#include "sim_machine.h"

#include "state/app_state.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

namespace tolvane::bench {

using namespace Qt::StringLiterals;

// The machine file of an elevated machine with winget of the classic era and these packages
// (sim/README.md).
inline QJsonObject machineWith(const QJsonArray &packages)
{
    return {{u"elevated"_s, true},
            {u"winget"_s, QJsonObject{{u"version"_s, u"1.9.25200"_s}, {u"era"_s, u"classic"_s}}},
            {u"packages"_s, packages}};
}

// One program of the list file, in the category "general".
struct ListedApp
{
    QString id;
    QString name;
    bool selected = false;
};

// Writes the list file (catalog already merged) into APPDATA inside the machine's folder, then
// starts an AppState there and waits for its first scan and the launch resolution behind it.
// Null, with the benchmark skipped, when winget was not found.
inline std::unique_ptr<AppState> startedOn(test::SimMachine &sim, const QList<ListedApp> &listed,
                                           benchmark::State &bench)
{
    const QString appData = sim.folder() + u"/AppData/Roaming"_s;
    sim.setEnv("APPDATA", appData);
    QJsonArray apps;
    for (const ListedApp &app : listed) {
        apps.append(QJsonObject{{u"id"_s, app.id},
                                {u"name"_s, app.name},
                                {u"source"_s, u"winget"_s},
                                {u"selected"_s, app.selected},
                                {u"category"_s, u"general"_s}});
    }
    const QJsonObject general{
        {u"id"_s, u"general"_s}, {u"name"_s, u"כללי"_s}, {u"icon"_s, u"folder"_s}};
    const QString dataDir = appData + u"/Brimcote/Tolvane"_s;
    QDir().mkpath(dataDir);
    QFile file(dataDir + u"/apps.json"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        bench.SkipWithError("the list file could not be written");
        return nullptr;
    }
    file.write(QJsonDocument(QJsonObject{{u"version"_s, 2},
                                         {u"catalogVersion"_s, 1},
                                         {u"categories"_s, QJsonArray{general}},
                                         {u"apps"_s, apps}})
                   .toJson());
    file.close();

    auto state = std::make_unique<AppState>();
    QCoro::waitFor(state->init());
    QCoro::waitFor(state->installed.backgroundWorkDone());
    if (!state->wingetFound) {
        bench.SkipWithError("winget was not found");
        return nullptr;
    }
    return state;
}

} // namespace tolvane::bench
