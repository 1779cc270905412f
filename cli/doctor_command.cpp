// tolvanectl doctor [--json] [--repair]: the system check (state/system_checks.h), each check
// with its verdict, where it was found and the next step, as text or as JSON for scripts. --repair
// runs the repairs the failed checks offer (winget source reset --force) and checks again. Exit
// code 0 when nothing failed (warnings pass), 1 when something did, 2 for bad usage.
#include "cli_command.h"
#include "unattended_run.h"

#include "state/app_state.h"
#include "state/system_check_texts.h"
#include "state/system_checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tolvane::cli {

using namespace Qt::StringLiterals;
namespace t = system_check_texts;

namespace {

// Gives the fixed English word used in the JSON output. Passed and Warning return early, and
// everything else falls through to "failed".
QString outcomeId(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Passed:
        return u"passed"_s;
    case CheckOutcome::Warning:
        return u"warning"_s;
    case CheckOutcome::Failed:
        break;
    }
    return u"failed"_s;
}

// The localized counterpart of outcomeId, for the text output, with the same fall-through to the
// failed text.
QString outcomeText(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Passed:
        return t::passed;
    case CheckOutcome::Warning:
        return t::warning;
    case CheckOutcome::Failed:
        break;
    }
    return t::failed;
}

// Only ResetSources has a command to show; every other repair kind becomes JSON null, so the field
// is always present.
QJsonValue repairCommand(CheckRepair repair)
{
    if (repair == CheckRepair::ResetSources)
        return u"winget source reset --force"_s;
    return QJsonValue::Null;
}

QJsonObject toJson(const SystemCheck &check)
{
    return {{u"id"_s, check.id},
            {u"title"_s, check.title},
            {u"outcome"_s, outcomeId(check.outcome)},
            {u"verdict"_s, check.verdict},
            {u"detail"_s, check.detail},
            {u"nextStep"_s, check.nextStep},
            {u"repair"_s, repairCommand(check.repair)}};
}

} // namespace

QCoro::Task<int> runDoctorCommand(QStringList arguments)
{
    // The flags may come in any order and may be repeated, since removeAll drops every copy.
    // Whatever remains afterwards is bad usage.
    const bool json = arguments.removeAll(u"--json"_s) > 0;
    const bool repair = arguments.removeAll(u"--repair"_s) > 0;
    if (!arguments.isEmpty()) {
        printErr(u"usage: tolvanectl doctor [--json] [--repair]"_s);
        co_return 2;
    }
    const Timings timings = timingsFromEnvironment();
    const QString dataFolder = AppState::dataFolderFromEnvironment();
    QList<SystemCheck> checks = co_await runSystemChecks(dataFolder, timings);

    QJsonArray repairs;
    // Finds the first failed check whose repair is a source reset. The repair runs only when
    // --repair was given and such a check exists.
    const auto sources = std::find_if(checks.begin(), checks.end(), [](const SystemCheck &c) {
        return c.repair == CheckRepair::ResetSources && c.outcome == CheckOutcome::Failed;
    });
    if (repair && sources != checks.end()) {
        // An empty error text means the reset succeeded; otherwise it holds the reason.
        const QString error = co_await resetWingetSources(timings);
        // In JSON mode the outcome goes only into the repairs array, so standard output stays one
        // JSON document.
        if (!json)
            printOut(error.isEmpty() ? t::sourcesReset : t::sourcesResetFailed.arg(error));
        repairs.append(QJsonObject{{u"repair"_s, repairCommand(CheckRepair::ResetSources)},
                                   {u"done"_s, error.isEmpty()},
                                   {u"error"_s, error}});
        // Winget is located afresh so that only the sources check is rerun. Its result replaces
        // the old check in place, and the other checks keep their first results.
        Winget winget(timings);
        const bool found = co_await winget.locate();
        *sources = co_await sourcesCheck(winget, found);
    }

    // Warnings do not count here, so a run with only warnings reports passed and exit code 0.
    const bool anyFailed = std::any_of(checks.cbegin(), checks.cend(), [](const SystemCheck &c) {
        return c.outcome == CheckOutcome::Failed;
    });
    if (json) {
        QJsonArray list;
        for (const SystemCheck &check : std::as_const(checks))
            list.append(toJson(check));
        const QJsonObject result{
            {u"passed"_s, !anyFailed}, {u"checks"_s, list}, {u"repairs"_s, repairs}};
        printJson(
            QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const SystemCheck &check : std::as_const(checks)) {
            // Each check becomes a record of the outcome word and then title and verdict. Its
            // detail and next step follow as records with an empty first field, indented under it.
            printFields({outcomeText(check.outcome), check.title + u": "_s + check.verdict});
            if (!check.detail.isEmpty())
                printFields({QString(), check.detail});
            if (!check.nextStep.isEmpty())
                printFields({QString(), check.nextStep});
        }
    }
    co_return anyFailed ? 1 : 0;
}

} // namespace tolvane::cli
