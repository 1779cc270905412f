/*
 * Decides how an installed program is started by matching its normalised names against one
 * Inventory. It tries sources in a fixed order: an Appx package named by the id, a Start app for
 * Store programs, the best-scoring shortcut, the uninstall entry's icon executable, App Paths, the
 * install folder, and then any matching Start app. NameIndex keeps names in one buffer and chains
 * entries per exact name and per leading-words prefix, so a lookup finds whole-word front matches
 * without a full scan. The shortcut index is built in the constructor; the other NameIndex
 * instances are built on first use.
 */
#include "launcher/launch_resolver.h"

#include "launcher/launch_routines.h"
#include "launcher/launcher_texts.h"
#include "platform/paths.h"

#include <QRegularExpression>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

const QString kAppsFolder = u"shell:AppsFolder\\"_s;

// The script writes every value as text; anything else is read as its textual form and a
// missing key or null as the empty text.
QString text(const QVariantMap &record, const QString &key)
{
    const auto value = record.constFind(key);
    return value == record.constEnd() ? QString() : value->toString();
}

// Shortcuts that are not the program itself, by a word of their name; letter case does not
// count.
bool hasExcludedWord(const QString &name)
{
    static const QRegularExpression excluded(
        uR"(\buninstall\b|הסרת|reset|readme|read me|help|manual|documentation|website|license|safe mode|release notes|changelog|uninstaller)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Only "uninstall" is bounded by \b, so the other words also match inside longer words; for
    // example, "helper" matches through "help".
    return excluded.match(name).hasMatch();
}

// The form of Microsoft Store product ids; letter case counts.
bool isStoreProductId(const QString &id)
{
    // Example: "9ABCDEFGHJKL" (a 9 plus eleven characters) matches, while the same text in lower
    // case fails, because no case-insensitive option is set.
    static const QRegularExpression storeId(u"^(9[A-Z0-9]{11}|XP[A-Z0-9]{12})$"_s);
    return storeId.match(id).hasMatch();
}

// Installer caches hold executables that are not programs, though the registry names them as
// DisplayIcon: Windows Installer keeps its products' icons in %WINDIR%\Installer\{code}\, and
// bootstrapper bundles (Visual C++ runtimes, .NET) keep their setup in "Package Cache\{code}\",
// which opens the bundle's repair and removal dialog. Either separator, any case.
bool isInInstallerCache(const QString &path)
{
    const auto isSeparator = [](QChar c) {
        return c == u'\\' || c == u'/';
    };
    const auto lower = [](QChar c) {
        return c >= u'A' && c <= u'Z' ? c.unicode() + 32 : c.unicode();
    };
    // The folder's names and their separators, at the start or after a separator.
    const auto holdsFolder = [&](QStringView folder) {
        // Tries every start position where the folder text still fits. A start other than position
        // 0 must follow a separator, so "mywindows\installer\" does not count.
        for (qsizetype at = 0; at + folder.size() <= path.size(); ++at) {
            if (at > 0 && !isSeparator(path.at(at - 1)))
                continue;
            qsizetype i = 0;
            // A backslash in the pattern accepts either separator. Other pattern characters are
            // already lower case and are compared with only A–Z folded in the path, so non-ASCII
            // letters must match exactly.
            while (i < folder.size()
                   && (folder.at(i) == u'\\' ? isSeparator(path.at(at + i))
                                             : lower(path.at(at + i)) == folder.at(i).unicode()))
                ++i;
            if (i == folder.size())
                return true;
        }
        return false;
    };
    return holdsFolder(u"windows\\installer\\") || holdsFolder(u"package cache\\");
}

QString withoutExe(const QString &name)
{
    return endsWithExe(name) ? name.chopped(4) : name;
}

QString withoutBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

} // namespace

// The working values of one resolution.
struct LaunchResolver::Program
{
    QStringList names; // normalised, without repeats, in order
    std::optional<QString> version;
    // True when any of the program's names contains "uninst"; this flag is passed to every
    // isUninstaller check of a candidate.
    bool namesHoldUninst = false;
    bool namesHoldExcludedWord = false;

    // `nameMatches` of a name that is already normalised: whole words at the front.
    bool matches(const QString &n) const
    {
        if (n.isEmpty())
            return false;
        return std::any_of(names.begin(), names.end(), [&](const QString &x) {
            // With names holding "alpha beta", the name "alpha beta gamma" matches (x plus a blank
            // at the front) and so does "alpha" (a front of x ending at a blank). "alpha betas"
            // does not match, because the character after x is not a blank.
            return n == x || (n.size() > x.size() && n.startsWith(x) && n.at(x.size()) == u' ')
                   || (x.size() > n.size() && x.startsWith(n) && x.at(n.size()) == u' ');
        });
    }
    // `verConflict` of a candidate's version.
    bool conflicts(const std::optional<QString> &v) const
    {
        // Only when both versions are known. A candidate "2.1.3" against the program's "2.1" is no
        // conflict, since it starts with it, while "3.0" is one.
        return version && v && *v != *version && !v->startsWith(*version);
    }
    bool isUninstaller(UninstallerRule rule) const
    {
        return tolvane::isUninstaller(rule, namesHoldUninst);
    }
};

void LaunchResolver::NameIndex::reserve(qsizetype entries)
{
    // Capacity hints only: sixteen buffer characters and two links per entry. The lists still grow
    // past them.
    m_names.reserve(entries * 16);
    m_entries.reserve(entries);
    m_byName.reserve(entries);
    m_byLeadingWords.reserve(entries);
    m_links.reserve(2 * entries);
}

void LaunchResolver::NameIndex::add(const QString &name, qsizetype at)
{
    const qsizetype offset = m_names.size();
    // appendNorm writes the normalised name straight onto the shared buffer. A name that
    // normalises to nothing adds no characters, and so no entry.
    appendNorm(name, m_names);
    if (m_names.size() > offset)
        m_entries.append({at, offset, m_names.size() - offset});
}

void LaunchResolver::NameIndex::finish()
{
    // The names no longer move.
    for (const Entry &entry : std::as_const(m_entries)) {
        // From here on, views into m_names become hash keys, so add must not be called after
        // finish: growing the buffer could move the characters they point at.
        const QStringView name = QStringView(m_names).sliced(entry.offset, entry.length);
        link(m_byName, name, entry.at);
        // A normalised name holds single blanks between words and none at its ends.
        for (qsizetype blank = 1; blank < name.size(); ++blank) {
            if (name.at(blank) == u' ')
                link(m_byLeadingWords, name.first(blank), entry.at);
        }
    }
}

void LaunchResolver::NameIndex::link(QHash<QStringView, qsizetype> &index, QStringView key,
                                     qsizetype at)
{
    // A key's hash value is one past the index of its newest link, and each link stores the index
    // of the previous one, or -1. The links of a key thus form a chain from newest to oldest
    // inside one shared list.
    qsizetype &last = index[key]; // 0 for a new key: none
    m_links.append({at, last - 1});
    last = m_links.size();
}

void LaunchResolver::NameIndex::collect(const QHash<QStringView, qsizetype> &index, QStringView key,
                                        QList<qsizetype> &found) const
{
    const auto last = index.constFind(key);
    if (last == index.constEnd())
        return;
    // Walks the chain from the newest link back until previous is -1, so entries come out in
    // reverse of the order in which they were linked.
    for (qsizetype link = *last - 1; link >= 0; link = m_links.at(link).previous)
        found.append(m_links.at(link).at);
}

QList<qsizetype> LaunchResolver::NameIndex::matching(const QStringList &names) const
{
    QList<qsizetype> found;
    // Example: for x = "alpha beta", an entry named "alpha beta gamma" is found through
    // m_byLeadingWords, and an entry named "alpha" through the loop over x's blanks.
    for (const QString &x : names) {
        // The entry's name is x, or begins with x and a blank.
        collect(m_byName, x, found);
        collect(m_byLeadingWords, x, found);
        // x begins with the entry's name and a blank.
        for (qsizetype blank = x.indexOf(u' '); blank > 0; blank = x.indexOf(u' ', blank + 1))
            collect(m_byName, QStringView(x).first(blank), found);
    }
    // Each entry index comes back once, in ascending inventory order, however many names or keys
    // found it. Callers that take the first match therefore get the earliest record.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

LaunchResolver::LaunchResolver(const Inventory &inventory, FileFacts files)
    : m_inventory(inventory)
    , m_files(std::move(files))
{
    // Shortcuts and uninstall entries by name serve nearly every program; the other lists are
    // prepared when a program first reaches them.
    m_shortcuts.reserve(inventory.shortcuts.size());
    m_shortcutNames.reserve(inventory.shortcuts.size());
    m_uninstallByName.reserve(inventory.uninstallEntries.size());
    // Every shortcut gets a ShortcutFacts slot, even one left out of the name index, so
    // m_shortcuts stays parallel by position to inventory.shortcuts.
    for (const LnkEntry &lnk : inventory.shortcuts) {
        // Only shortcuts that start an .exe are ever candidates.
        if (endsWithExe(lnk.linkTarget))
            m_shortcutNames.add(lnk.linkName, m_shortcuts.size());
        m_shortcuts.append(ShortcutFacts());
    }
    m_shortcutNames.finish();
    // From the last to the first, so that the first entry of a name stays.
    for (qsizetype at = inventory.uninstallEntries.size() - 1; at >= 0; --at)
        m_uninstallByName.insert(text(inventory.uninstallEntries.at(at), u"n"_s), at);
    // Packages are grouped by lower-cased name; fromAppxPackage then compares each package in the
    // group with the id, ignoring case.
    for (qsizetype at = 0; at < inventory.appxPackages.size(); ++at)
        m_appxByName[lowerCased(text(inventory.appxPackages.at(at), u"n"_s))].append(at);
}

const LaunchResolver::NameIndex &LaunchResolver::uninstallIndex()
{
    // Built on the first call and kept. The optional is never reset, so the returned reference
    // lasts as long as the resolver.
    if (!m_uninstallIndex) {
        m_uninstallIndex.emplace();
        m_uninstallIndex->reserve(m_inventory.uninstallEntries.size());
        for (qsizetype at = 0; at < m_inventory.uninstallEntries.size(); ++at)
            m_uninstallIndex->add(text(m_inventory.uninstallEntries.at(at), u"n"_s), at);
        m_uninstallIndex->finish();
    }
    return *m_uninstallIndex;
}

const LaunchResolver::NameIndex &LaunchResolver::startAppIndex()
{
    if (!m_startAppIndex) {
        m_startAppIndex.emplace();
        m_startAppIndex->reserve(m_inventory.startApps.size());
        for (qsizetype at = 0; at < m_inventory.startApps.size(); ++at) {
            const QVariantMap &record = m_inventory.startApps.at(at);
            // Only AppIDs containing '!' are indexed, the form whose part before the '!'
            // fromStoreApp takes as the package family.
            if (text(record, u"id"_s).contains(u'!'))
                m_startAppIndex->add(text(record, u"n"_s), at);
        }
        m_startAppIndex->finish();
    }
    return *m_startAppIndex;
}

void LaunchResolver::prepareAppPaths()
{
    // The tables are only appended to, so this flag keeps a second call from adding every App
    // Paths record again.
    if (m_appPathsReady)
        return;
    m_appPathsReady = true;
    m_appPathNames.reserve(m_inventory.appPaths.size());
    for (qsizetype at = 0; at < m_inventory.appPaths.size(); ++at) {
        const QVariantMap &record = m_inventory.appPaths.at(at);
        const QString path = cleanPath(text(record, u"p"_s));
        m_appPaths.append({.path = path, .uninstaller = uninstallerRule(path)});
        m_appPathNames.add(withoutExe(text(record, u"n"_s)), at);
        // Lower-cased paths are stored with their index and sorted, so fromAppPaths finds the
        // paths under a folder with one lower_bound and a forward scan.
        m_appPathsByPath.append({lowerCased(path), at});
    }
    m_appPathNames.finish();
    std::sort(m_appPathsByPath.begin(), m_appPathsByPath.end());
}

LaunchInfo LaunchResolver::resolve(const std::optional<QString> &installedName, const QString &id,
                                   const QString &listName, const QString &source)
{
    Program program;
    QStringList raw;
    // An empty installed name is skipped like a missing one. The installed name goes first, so its
    // normalised form leads the name list.
    if (installedName && !installedName->isEmpty())
        raw.append(*installedName);
    raw.append(listName);
    for (const QString &name : std::as_const(raw)) {
        const QString n = norm(name);
        if (!n.isEmpty() && !program.names.contains(n))
            program.names.append(n);
    }
    // Iterates over a copy because names are appended inside the loop. For "microsoft foo", the
    // text after the ten-character prefix, "foo", is added; size > 12 requires at least three
    // characters after the prefix.
    for (const QString &name : QStringList(program.names)) {
        if (name.startsWith(u"microsoft "_s) && name.size() > 12
            && !program.names.contains(name.mid(10)))
            program.names.append(name.mid(10));
    }
    // The installed name's version wins; the list name is read only when the installed name yields
    // none.
    program.version = ver(installedName.value_or(QString()));
    if (!program.version)
        program.version = ver(listName);
    for (const QString &name : std::as_const(program.names)) {
        program.namesHoldUninst = program.namesHoldUninst || name.contains(u"uninst"_s);
        program.namesHoldExcludedWord = program.namesHoldExcludedWord || hasExcludedWord(name);
    }

    const bool store = source == u"msstore"_s || isStoreProductId(id)
                       || (installedName && installedName->startsWith(u"MSIX\\"_s));
    // The Appx package is tried before the Store check, so a package whose name equals the id wins
    // for any source.
    if (std::optional<LaunchInfo> appx = fromAppxPackage(id))
        return *appx;
    if (store) {
        if (const QVariantMap *startApp = chosenStartApp(program))
            return fromStoreApp(*startApp);
    }

    const QVariantMap *record = uninstallRecord(installedName, program);
    const QString installDir = record ? cleanPath(text(*record, u"l"_s)) : QString();

    // The shortcut wins over every later source. If it starts update.exe, a valid icon executable
    // replaces the updater as the location to show, while the shortcut stays the target.
    if (const std::optional<qsizetype> winner = bestShortcut(program, installDir)) {
        const LnkEntry &lnk = m_inventory.shortcuts.at(*winner);
        std::optional<QString> location = lnk.linkTarget;
        if (m_shortcuts.at(*winner).updateExe) {
            if (std::optional<QString> icon = iconExecutable(record, program))
                location = icon;
        }
        // The shortcut file, not its target, is what gets started, so the shortcut's own arguments
        // and working folder apply.
        return {lnk.linkPath, location, false, launcher_texts::viaShortcut + lnk.linkName};
    }
    if (std::optional<QString> icon = iconExecutable(record, program))
        return {icon, icon, false, launcher_texts::viaDisplayIcon};
    if (std::optional<QString> registered = fromAppPaths(program, installDir))
        return {registered, registered, false, launcher_texts::viaAppPaths};
    if (std::optional<LaunchInfo> inFolder = fromInstallFolder(program, installDir))
        return *inFolder;
    if (const QVariantMap *startApp = chosenStartApp(program))
        return {kAppsFolder + text(*startApp, u"id"_s), std::nullopt, false,
                launcher_texts::viaStartMenu};
    return {std::nullopt, std::nullopt, false, launcher_texts::viaNothing};
}

std::optional<LaunchInfo> LaunchResolver::fromAppxPackage(const QString &id) const
{
    // A package whose family has no Start app with a "family!" id is passed over for the next
    // package of the same name. The first Start app found, in inventory order, is returned.
    for (const qsizetype package : m_appxByName.value(lowerCased(id))) {
        const QVariantMap &record = m_inventory.appxPackages.at(package);
        if (text(record, u"n"_s).compare(id, Qt::CaseInsensitive) != 0)
            continue; // lower-cased alike, but not equal ignoring case
        const QString prefix = text(record, u"f"_s) + u'!';
        for (const QVariantMap &startApp : m_inventory.startApps) {
            const QString appId = text(startApp, u"id"_s);
            if (!appId.startsWith(prefix))
                continue;
            const QString folder = text(record, u"l"_s);
            // An empty install folder gives no location rather than an empty path.
            return LaunchInfo{kAppsFolder + appId,
                              folder.isEmpty() ? std::nullopt : std::optional(folder), true,
                              u"MSIX: "_s + appId};
        }
    }
    return std::nullopt;
}

LaunchInfo LaunchResolver::fromStoreApp(const QVariantMap &startApp) const
{
    const QString appId = text(startApp, u"id"_s);
    const QString family = appId.section(u'!', 0, 0);
    std::optional<QString> folder;
    // The loop does not stop, so the last package of the family with a non-empty folder supplies
    // the location.
    for (const QVariantMap &package : m_inventory.appxPackages) {
        if (text(package, u"f"_s) == family && !text(package, u"l"_s).isEmpty())
            folder = text(package, u"l"_s);
    }
    return {kAppsFolder + appId, folder, true, u"Store: "_s + appId};
}

const QVariantMap *LaunchResolver::chosenStartApp(const Program &program)
{
    const QList<qsizetype> matching = startAppIndex().matching(program.names);
    // The chosen Start app is the one with the lowest index, because matching returns the indices
    // sorted.
    return matching.isEmpty() ? nullptr : &m_inventory.startApps.at(matching.first());
}

const QVariantMap *LaunchResolver::uninstallRecord(const std::optional<QString> &installedName,
                                                   const Program &program)
{
    // An exact, case-sensitive DisplayName hit wins; the name matching below applies only when
    // there is none.
    if (installedName) {
        const auto exact = m_uninstallByName.constFind(*installedName);
        if (exact != m_uninstallByName.constEnd())
            return &m_inventory.uninstallEntries.at(*exact);
    }
    // Only one entry named like the program is known to be its own.
    const QList<qsizetype> matching = uninstallIndex().matching(program.names);
    // Two or more matching entries give no record, and with it no install folder and no icon
    // executable.
    return matching.size() == 1 ? &m_inventory.uninstallEntries.at(matching.first()) : nullptr;
}

const LaunchResolver::ShortcutFacts &LaunchResolver::shortcutFacts(qsizetype at)
{
    ShortcutFacts &facts = m_shortcuts[at];
    // Details are computed the first time a shortcut is scored and then kept; a shortcut that no
    // program matches never has them computed.
    if (!facts.detailed) {
        const LnkEntry &lnk = m_inventory.shortcuts.at(at);
        facts.detailed = true;
        facts.normName = norm(lnk.linkName);
        facts.version = ver(lnk.linkName);
        facts.excludedWord = hasExcludedWord(lnk.linkName);
        facts.updateExe = lnk.linkTarget.endsWith(u"update.exe"_s, Qt::CaseInsensitive);
        facts.uninstaller = uninstallerRule(lnk.linkTarget);
    }
    return facts;
}

std::optional<qsizetype> LaunchResolver::bestShortcut(const Program &program,
                                                      const QString &installDir)
{
    int bestScore = -1;
    std::optional<qsizetype> winner;
    for (const qsizetype at : m_shortcutNames.matching(program.names)) {
        const ShortcutFacts &facts = shortcutFacts(at);
        // Uninstaller-like shortcuts are dropped unless their target is update.exe.
        if (program.isUninstaller(facts.uninstaller) && !facts.updateExe)
            continue;
        if (program.conflicts(facts.version))
            continue;
        if (!m_files.isFile(m_inventory.shortcuts.at(at).linkTarget))
            continue;
        // Base score 1. Add 4 when the shortcut's normalised name is one of the program's names,
        // and 6 when its target lies under an install folder longer than three characters.
        // Subtract 8 for an excluded word the program lacks, and 2 when a folder is known but the
        // target is elsewhere and not update.exe. Example: an exact name inside the folder scores
        // 11, and outside a known folder 3.
        int score = 1;
        if (program.names.contains(facts.normName))
            score += 4;
        const bool inside
            = installDir.size() > 3
              && lowerCasedStartsWith(m_inventory.shortcuts.at(at).linkTarget, installDir);
        if (inside)
            score += 6;
        if (facts.excludedWord && !program.namesHoldExcludedWord)
            score -= 8;
        if (!installDir.isEmpty() && !inside && !facts.updateExe)
            score -= 2;
        // Strictly greater keeps the earliest index on a tie, since candidates arrive sorted. A
        // score of zero or less never wins, even without a rival.
        if (score > bestScore && score > 0) {
            bestScore = score;
            winner = at;
        }
    }
    return winner;
}

std::optional<QString> LaunchResolver::iconExecutable(const QVariantMap *record,
                                                      const Program &program)
{
    if (!record)
        return std::nullopt;
    const QString path = cleanPath(text(*record, u"i"_s));
    // Rejected when the path does not end in .exe, lies in an installer cache, counts as an
    // uninstaller, or is not an existing file.
    if (!endsWithExe(path) || isInInstallerCache(path)
        || tolvane::isUninstaller(path, program.namesHoldUninst) || !m_files.isFile(path))
        return std::nullopt;
    return path;
}

std::optional<QString> LaunchResolver::fromAppPaths(const Program &program,
                                                    const QString &installDir)
{
    prepareAppPaths();
    // Taken: registered under a name that matches, or at a path inside the install folder.
    QList<qsizetype> taken = m_appPathNames.matching(program.names);
    if (installDir.size() > 3) {
        const QString lowerDir = lowerCased(installDir);
        // lower_bound with index 0 lands on the first path not below the folder. The scan stops at
        // the first path that no longer starts with it; for example, folder "c:\app" collects
        // "c:\app\a.exe".
        for (auto at = std::lower_bound(m_appPathsByPath.cbegin(), m_appPathsByPath.cend(),
                                        std::pair(lowerDir, qsizetype(0)));
             at != m_appPathsByPath.cend() && at->first.startsWith(lowerDir); ++at)
            taken.append(at->second);
        std::sort(taken.begin(), taken.end());
        taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    }
    // Candidates are tried in ascending index order. The first registered path that is not an
    // uninstaller and exists as a file is returned.
    for (const qsizetype at : std::as_const(taken)) {
        const AppPathFacts &registered = m_appPaths.at(at);
        if (!program.isUninstaller(registered.uninstaller) && m_files.isFile(registered.path))
            return registered.path;
    }
    return std::nullopt;
}

std::optional<LaunchInfo> LaunchResolver::fromInstallFolder(const Program &program,
                                                            const QString &installDir)
{
    if (installDir.isEmpty() || !m_files.isFolder(installDir))
        return std::nullopt;
    const std::optional<QStringList> names = m_files.fileNames(installDir);
    // A folder that cannot be listed gives nothing at all, not even the folder as a location.
    if (!names)
        return std::nullopt;
    QStringList kept;
    for (const QString &name : *names) {
        if (endsWithExe(name) && !tolvane::isUninstaller(name, program.namesHoldUninst))
            kept.append(name);
    }
    QStringList compactNames;
    for (const QString &x : program.names)
        compactNames.append(withoutBlanks(x));
    // A file is chosen when its normalised base name matches a program name by whole front words.
    // Failing that, it is chosen when its base is longer than two characters and its blank-free
    // normalised name occurs inside a blank-free program name. Example: names holding "foo bar
    // studio" give "foobarstudio", which takes a file whose normalised name is "bar studio".
    auto isChosen = [&](const QString &name) {
        const QString base = withoutExe(name);
        const QString n = norm(base);
        if (program.matches(n))
            return true;
        const QString compact = withoutBlanks(n);
        return base.size() > 2
               && std::any_of(compactNames.begin(), compactNames.end(),
                              [&](const QString &x) { return x.contains(compact); });
    };
    auto chosen = std::find_if(kept.begin(), kept.end(), isChosen);
    // With no file chosen by name, a folder holding exactly one kept executable takes that one.
    if (chosen == kept.end() && kept.size() == 1)
        chosen = kept.begin();
    if (chosen == kept.end())
        return LaunchInfo{std::nullopt, installDir, true, launcher_texts::viaInstallFolderOnly};
    const QString path = pathInFolder(installDir, *chosen);
    return LaunchInfo{path, path, false, launcher_texts::viaInstallFolder};
}

// Asking before seal fills FileFacts' tables. fileNames also records the folder's own kind through
// isFolder, which fromInstallFolder asks first.
FileFacts checkedFilesOf(const Inventory &inventory)
{
    // The paths the resolver asks about, as it cleans them: shortcut targets, the registry's
    // icon executables and install folders (with their files), App Paths.
    FileFacts files;
    for (const LnkEntry &lnk : inventory.shortcuts) {
        if (endsWithExe(lnk.linkTarget))
            files.isFile(lnk.linkTarget);
    }
    for (const QVariantMap &record : inventory.uninstallEntries) {
        const QString icon = cleanPath(text(record, u"i"_s));
        if (endsWithExe(icon))
            files.isFile(icon);
        const QString folder = cleanPath(text(record, u"l"_s));
        if (!folder.isEmpty())
            files.fileNames(folder);
    }
    // App Paths are asked without the .exe filter, because fromAppPaths checks every registered
    // path.
    for (const QVariantMap &record : inventory.appPaths)
        files.isFile(cleanPath(text(record, u"p"_s)));
    files.seal();
    return files;
}

LaunchInfo resolveLaunch(const Inventory &inventory, const std::optional<QString> &installedName,
                         const QString &id, const QString &listName, const QString &source)
{
    // Builds a fresh resolver on each call, so its lazy indexes and shortcut details are built
    // anew for every program.
    return LaunchResolver(inventory).resolve(installedName, id, listName, source);
}

} // namespace tolvane
