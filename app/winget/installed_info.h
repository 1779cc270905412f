#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// One installed package from winget's export file.
struct InstalledPkg
{
    QString id;                     // as the export file gives it, own case
    QString source;                 // "winget" when the file names none
    std::optional<QString> version; // none when missing or empty
    QString name;                   // from the list table; the id when the table has none
};

// The keys of one id after another in one buffer, so that the look-ups of a scan (a key for
// every package and every program of the list) need no allocation. A key is the id in lower
// case, as QString::toLower gives it.
class IdKeys
{
public:
    // The key of `id`: `id` itself when it is one, else this buffer until the next call.
    const QString &keyOf(const QString &id);

private:
    QString m_key;
};

// The result of one installed-package scan. Every key is the lower-case id (see IdKeys).
struct InstalledInfo
{
    QStringList ids; // insertion order, no duplicates (see idSet)
    QSet<QString> idSet;
    QHash<QString, QString> versions;
    QHash<QString, QString> names;
    QList<InstalledPkg> packages; // the export file's packages, in its order
    // The runs that did not give their answer (could not start, crashed, timed out, ended with
    // an error code), one text each. A scan with any failure does not tell what is installed.
    QStringList failures;

    static QString keyOf(const QString &id);

    // Adds a lower-case id once.
    void addId(const QString &lowerId)
    {
        // One lookup, not two: a scan adds every installed package.
        const qsizetype before = idSet.size();
        idSet.insert(lowerId);
        if (idSet.size() != before)
            ids.append(lowerId);
    }
    std::optional<QString> versionOf(const QString &id) const { return versionOfKey(keyOf(id)); }
    std::optional<QString> versionOfKey(const QString &key) const
    {
        const auto it = versions.constFind(key);
        return it == versions.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool has(const QString &id) const { return idSet.contains(keyOf(id)); }
};

} // namespace tolvane
