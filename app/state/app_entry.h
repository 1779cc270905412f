#pragma once

#include "state/install_status.h"
#include "state/json_members.h"
#include "state/list_file_writer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tolvane {

// One program of the user's list. AppState owns every entry (see AppState::apps); the queue and
// the screens hold the same objects, compared by identity.
struct AppEntry
{
    // Kept in the list file.
    QString id;     // the package id in its source, case kept
    QString name;   // display name
    QString source; // "winget" or "msstore"
    bool selected = false;

    // Memory only.
    std::optional<bool> installed;           // none until a scan has answered
    std::optional<QString> installedVersion; // from the last scan
    InstallStatus status = InstallStatus::none;
    std::optional<qint64> exitCode; // result code of the last run
    std::optional<double> progress; // 0..1 of the current run; none when unknown
    QString statusText;             // one-line status in the queue

    // Kept in the list file.
    std::optional<QString> override;         // replacement installer arguments
    std::optional<QString> installArgs;      // extra install arguments
    std::optional<QString> uninstallCommand; // the user's own uninstall command line
    // The keyed hash by which this user confirmed the three settings above in Tolvane
    // (settings_confirmation.h); none when they were never confirmed.
    std::optional<QString> confirmation;
    QString category; // id of the entry's Category
    // Members this version does not know (a later version wrote them): written back unchanged.
    QJsonObject unknownMembers;

    // source, "|" and the lower-case id: two entries with one key are the same program.
    QString key() const;
    // `override`, else builtInOverride of the id. The built-in value is never written to the
    // list file.
    std::optional<QString> effectiveOverride() const;
    // Tolvane's own replacement installer arguments for this id (any case), else none.
    static std::optional<QString> builtInOverride(const QString &id);
    // True when any of override, installArgs and uninstallCommand is set.
    bool hasOwnSettings() const { return override || installArgs || uninstallCommand; }

    // Reads a program object of the list file. Absent and null keys are alike; the older key
    // "installOverride" stands in for a missing "override". Throws ListFormatError.
    static AppEntry fromJson(const QJsonObject &object);
    // The program object: "id", "name", "source", "selected", the optional texts that are set
    // (the settings, then "confirmation"), "category", the unknown members.
    void writeJson(ListFileWriter &out) const;
};

} // namespace tolvane
