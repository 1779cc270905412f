#pragma once

#include "launcher/file_facts.h"
#include "launcher/inventory.h"
#include "launcher/launch_info.h"
#include "launcher/launch_routines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tolvane {

// Decides what to start for an installed program and which file or folder shows where it is,
// from one inventory and the file system, trying the sources from the most reliable to the
// least: the program's Appx package, its Store app, the best Start-menu shortcut, the
// registry's icon executable, App Paths, the install folder, a Start-menu app.
//
// One resolver serves every resolution against one inventory: what does not depend on the
// program (normalised names, cleaned paths, which files exist, folder listings) is worked out
// once, so resolving all installed programs costs little more than asking about each path
// once. The file system is asked at the first resolution that needs a path; later ones get
// that answer, unless `files` already holds every answer (checkedFilesOf). The inventory must
// outlive the resolver.
class LaunchResolver
{
public:
    explicit LaunchResolver(const Inventory &inventory, FileFacts files = {});
    LaunchResolver(const LaunchResolver &) = delete;
    LaunchResolver &operator=(const LaunchResolver &) = delete;

    // `installedName`: the program's name in the last installed-package scan (none when the
    // scan gave none); `listName` and `source` ("winget", "msstore") from the user's list.
    // Never fails: file-system errors count as "does not exist".
    LaunchInfo resolve(const std::optional<QString> &installedName, const QString &id,
                       const QString &listName, const QString &source);

    const FileFacts &fileFacts() const { return m_files; }

private:
    struct Program;
    // What a shortcut is, apart from the program, worked out when a program's names first make
    // it a candidate.
    struct ShortcutFacts
    {
        bool detailed = false;
        QString normName;
        std::optional<QString> version;
        bool excludedWord = false; // a help, readme, uninstall … shortcut
        bool updateExe = false;    // starts its program through an Update.exe
        UninstallerRule uninstaller = UninstallerRule::None;
    };
    struct AppPathFacts
    {
        QString path;
        UninstallerRule uninstaller = UninstallerRule::None;
    };
    // Entries by their normalised names, to find those that match a program's names (whole
    // words at the front) without comparing against every entry.
    class NameIndex
    {
    public:
        void reserve(qsizetype entries);
        // The entry at `at`, under norm(name).
        void add(const QString &name, qsizetype at);
        void finish(); // after the last add
        // Positions, ascending, of the entries whose name matches one of `names`.
        QList<qsizetype> matching(const QStringList &names) const;

    private:
        struct Entry
        {
            qsizetype at;
            qsizetype offset; // of its name in m_names
            qsizetype length;
        };
        // The entries under one key, as a chain through m_links from the last one added; the
        // hashes hold the last link's position + 1.
        struct Link
        {
            qsizetype at;
            qsizetype previous; // -1: none
        };
        void link(QHash<QStringView, qsizetype> &index, QStringView key, qsizetype at);
        void collect(const QHash<QStringView, qsizetype> &index, QStringView key,
                     QList<qsizetype> &found) const;

        QString m_names; // the normalised names one after another; the keys view them
        QList<Entry> m_entries;
        QHash<QStringView, qsizetype> m_byName;
        // By each run of whole leading words shorter than the name: "foo" and "foo bar" for
        // "foo bar baz".
        QHash<QStringView, qsizetype> m_byLeadingWords;
        QList<Link> m_links;
    };

    std::optional<LaunchInfo> fromAppxPackage(const QString &id) const;
    LaunchInfo fromStoreApp(const QVariantMap &startApp) const;
    const NameIndex &uninstallIndex();
    const NameIndex &startAppIndex(); // Start apps of packages (an AppID with "!")
    void prepareAppPaths();
    const QVariantMap *chosenStartApp(const Program &program);
    const QVariantMap *uninstallRecord(const std::optional<QString> &installedName,
                                       const Program &program);
    const ShortcutFacts &shortcutFacts(qsizetype at);
    std::optional<qsizetype> bestShortcut(const Program &program, const QString &installDir);
    std::optional<QString> iconExecutable(const QVariantMap *record, const Program &program);
    std::optional<QString> fromAppPaths(const Program &program, const QString &installDir);
    std::optional<LaunchInfo> fromInstallFolder(const Program &program, const QString &installDir);

    const Inventory &m_inventory;
    QList<ShortcutFacts> m_shortcuts;              // beside m_inventory.shortcuts
    NameIndex m_shortcutNames;                     // shortcuts whose target is an .exe
    QHash<QString, qsizetype> m_uninstallByName;   // first entry of each exact "n"
    QHash<QString, QList<qsizetype>> m_appxByName; // lower-case "n" → Appx packages
    // Prepared when first needed.
    std::optional<NameIndex> m_uninstallIndex;
    std::optional<NameIndex> m_startAppIndex;
    bool m_appPathsReady = false;
    QList<AppPathFacts> m_appPaths;
    NameIndex m_appPathNames;                              // by the registered name without ".exe"
    QList<std::pair<QString, qsizetype>> m_appPathsByPath; // lower-case path, sorted
    FileFacts m_files;
};

// The file system's answers to every question a resolver of `inventory` may ask, asked now,
// and sealed (FileFacts::seal): a resolver given them never asks the file system itself. Uses
// nothing but its argument, so it may run on any thread.
FileFacts checkedFilesOf(const Inventory &inventory);

// One resolution on its own, nothing kept.
LaunchInfo resolveLaunch(const Inventory &inventory, const std::optional<QString> &installedName,
                         const QString &id, const QString &listName, const QString &source);

} // namespace tolvane
