/*
 * Turns the entries of a queue run into rows of a RunRecord, writes the record as JSON through
 * ListFileWriter and reads it back with QJsonDocument. rowOf derives each row's outcome from the
 * entry's status and exit code, and drops the code of programs that never finished. Outcomes
 * travel as names from kOutcomeNames and exit codes as decimal text, so the reader rebuilds both
 * exactly. A record whose version, program list or any outcome name the reader does not know is
 * refused whole.
 */
#include "state/run_record.h"

#include "state/list_file_writer.h"
#include "state/run_outcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kRecordVersion = 1;

// Indexed by int(RunOutcome): the order must stay the same as the enum's, or names and outcomes
// swap in both directions.
const QString kOutcomeNames[]
    = {u"done"_s, u"verified"_s, u"failed"_s, u"skipped"_s, u"unchecked"_s, u"unfinished"_s};

QString outcomeName(RunOutcome outcome)
{
    return kOutcomeNames[int(outcome)];
}

std::optional<RunOutcome> outcomeNamed(const QString &name)
{
    const auto *found = std::find(std::begin(kOutcomeNames), std::end(kOutcomeNames), name);
    if (found == std::end(kOutcomeNames))
        return std::nullopt;
    // The position in the table is the enum value: for example, "failed" at position 2 gives
    // RunOutcome::failed.
    return RunOutcome(found - std::begin(kOutcomeNames));
}

void writeOptional(ListFileWriter &out, std::string_view key, const std::optional<QString> &text)
{
    // An absent value writes no key at all; optionalString then reads it back as none.
    if (text)
        out.member(key, *text);
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key, or one holding a non-string, gives none rather than an empty text.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

int RunRecord::count(RunOutcome outcome) const
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [outcome](const RunRecordRow &row) {
        return row.outcome == outcome;
    }));
}

int RunRecord::restartCount() const
{
    // Counts the stored flag as written, not recomputed from the codes.
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const RunRecordRow &row) { return row.restartRequired; }));
}

RunRecordRow RunRecord::rowOf(const AppEntry &entry, bool removing,
                              std::optional<QString> versionBefore, bool runEnded)
{
    RunRecordRow row{.name = entry.name,
                     .id = entry.id,
                     .source = entry.source,
                     .versionBefore = std::move(versionBefore),
                     .versionAfter = entry.installedVersion,
                     .exitCode = entry.exitCode,
                     .resultText = entry.statusText};
    switch (entry.status) {
    case InstallStatus::done:
        // Done with a failing code means the check after the failure confirmed the result, as
        // runQueueEntry does it.
        if (entry.exitCode && !isSuccessCode(*entry.exitCode, removing))
            row.outcome = RunOutcome::verified;
        else
            row.outcome = runEnded || removing ? RunOutcome::done : RunOutcome::unchecked;
        break;
    case InstallStatus::failed:
        row.outcome = RunOutcome::failed;
        break;
    case InstallStatus::unchecked:
        row.outcome = RunOutcome::unchecked;
        break;
    case InstallStatus::skipped:
        row.outcome = RunOutcome::skipped;
        // Skipped and unfinished rows keep no code, so they never count as needing a restart.
        row.exitCode.reset();
        break;
    case InstallStatus::none:
    case InstallStatus::waiting:
    case InstallStatus::installing:
        row.outcome = RunOutcome::unfinished;
        row.exitCode.reset();
        break;
    }
    // Taken after the resets above, from the row's code rather than the entry's.
    row.restartRequired = row.exitCode && isRestartCode(*row.exitCode);
    return row;
}

QByteArray RunRecord::toJsonText() const
{
    // Only a size guess for the buffer: 512 bytes for the header and 320 for each program.
    ListFileWriter out(512 + rows.size() * 320);
    out.beginObject();
    out.member("runRecord", kRecordVersion);
    out.member("mode", mode);
    out.member("started", started.toString(Qt::ISODateWithMs));
    out.member("ended", ended.toString(Qt::ISODateWithMs));
    out.member("computer", computer);
    out.member("user", user);
    out.member("tolvaneVersion", tolvaneVersion);
    out.member("wingetVersion", wingetVersion);
    out.member("inProgress", inProgress);
    out.key("programs");
    out.beginArray();
    for (const RunRecordRow &row : rows) {
        out.beginObject();
        out.member("name", row.name);
        out.member("id", row.id);
        out.member("source", row.source);
        writeOptional(out, "versionBefore", row.versionBefore);
        writeOptional(out, "versionAfter", row.versionAfter);
        out.member("outcome", outcomeName(row.outcome));
        // As text: a code is kept as the process reported it, which may not fit an int.
        if (row.exitCode)
            out.member("exitCode", QString::number(*row.exitCode));
        out.member("result", row.resultText);
        out.member("restartRequired", row.restartRequired);
        out.endObject();
    }
    out.endArray();
    out.endObject();
    return out.take();
}

std::optional<RunRecord> RunRecord::fromJsonText(const QByteArray &text, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    const QJsonObject data = document.object();
    // A text without "runRecord" reads as version 0 and is refused like any other version; `error`
    // must point somewhere, since every refusal writes through it.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || data.value(u"runRecord").toInt() != kRecordVersion
        || !data.value(u"programs").isArray()) {
        *error = u"not a run record of this version"_s;
        return std::nullopt;
    }
    RunRecord record;
    record.mode = data.value(u"mode").toString();
    record.started
        = QDateTime::fromString(data.value(u"started").toString(), Qt::ISODateWithMs).toLocalTime();
    record.ended
        = QDateTime::fromString(data.value(u"ended").toString(), Qt::ISODateWithMs).toLocalTime();
    record.computer = data.value(u"computer").toString();
    record.user = data.value(u"user").toString();
    record.tolvaneVersion = data.value(u"tolvaneVersion").toString();
    record.wingetVersion = data.value(u"wingetVersion").toString();
    record.inProgress = data.value(u"inProgress").toBool(); // absent in the records of before
    const QJsonArray programs = data.value(u"programs").toArray();
    for (const QJsonValue &value : programs) {
        // A program that is not an object reads as empty, has no known outcome, and so refuses the
        // record.
        const QJsonObject program = value.toObject();
        const std::optional<RunOutcome> outcome
            = outcomeNamed(program.value(u"outcome").toString());
        if (!outcome) {
            *error = u"a program of the run record has no known outcome"_s;
            return std::nullopt;
        }
        RunRecordRow row{.name = program.value(u"name").toString(),
                         .id = program.value(u"id").toString(),
                         .source = program.value(u"source").toString(),
                         .versionBefore = optionalString(program, u"versionBefore"_s),
                         .versionAfter = optionalString(program, u"versionAfter"_s),
                         .outcome = *outcome,
                         .resultText = program.value(u"result").toString(),
                         .restartRequired = program.value(u"restartRequired").toBool()};
        if (const std::optional<QString> code = optionalString(program, u"exitCode"_s))
            row.exitCode = code->toLongLong();
        record.rows.append(std::move(row));
    }
    return record;
}

QString computerName()
{
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    // Falls back to the host name when COMPUTERNAME is empty or unset.
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString userName()
{
    const QString name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? qEnvironmentVariable("USER") : name;
}

} // namespace tolvane
