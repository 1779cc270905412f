/*
 * Reads and writes the data of an app execution alias's reparse point, and checks whether an alias
 * belongs to the App Installer. parseAppExecAlias checks the header's tag and length and the
 * version word, then hands the remaining bytes to terminatedStrings. appExecAliasBytes writes the
 * same layout in the other direction, leaving out an empty appType. checkWingetAlias takes a
 * parsed alias and judges its package name with namesAppInstaller and its target with
 * insideFolder.
 */
#include "winget/app_exec_alias.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// The header is a 4-byte tag, a 2-byte data length and 2 reserved bytes, so the data starts at
// offset 8.
constexpr qsizetype kHeaderSize = 8; // ReparseTag, ReparseDataLength, Reserved
constexpr quint32 kAliasVersion = 3;

// The NUL-terminated UTF-16LE strings of `data`, in order; none when the data does not end
// with a terminator (an odd byte, or a last string without one).
std::optional<QStringList> terminatedStrings(QByteArrayView data)
{
    // An odd byte count cannot be made of whole UTF-16 units.
    if (data.size() % 2 != 0)
        return std::nullopt;
    QStringList strings;
    QString current;
    for (qsizetype i = 0; i < data.size(); i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(data.data() + i);
        if (unit == 0) {
            strings.append(current);
            current.clear();
        } else {
            current.append(QChar(unit));
        }
    }
    // For example, the bytes of "a", NUL, "b" give "a" and then an unterminated "b", so the result
    // is none. Runs of terminators are kept as empty strings.
    if (!current.isEmpty())
        return std::nullopt;
    return strings;
}

bool namesAppInstaller(const QString &package)
{
    const QString family = QString::fromUtf16(kAppInstallerFamily);
    if (package.compare(family, Qt::CaseInsensitive) == 0)
        return true;
    // A full name: Name_Version_Architecture_ResourceId_PublisherId.
    const QStringList parts = package.split(u'_');
    const QStringList familyParts = family.split(u'_');
    // A full name has five underscore-separated parts, and only the name and the publisher id are
    // compared. The version, architecture and resource id in between may be anything.
    return parts.size() == 5 && parts.first().compare(familyParts.first(), Qt::CaseInsensitive) == 0
           && parts.last().compare(familyParts.last(), Qt::CaseInsensitive) == 0;
}

QString withoutTrailingSeparators(QString folder)
{
    while (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// Whether `path` names something below `root` (no trailing separator), without an empty, "."
// or ".." part that could lead out of it again.
bool insideFolder(const QString &path, const QString &root)
{
    // At least one character must follow root plus a separator, and that separator must be right
    // after root, so a sibling such as "WindowsAppsX" does not match.
    if (path.size() <= root.size() + 1 || !path.startsWith(root, Qt::CaseInsensitive)
        || (path.at(root.size()) != u'\\' && path.at(root.size()) != u'/'))
        return false;
    static const QRegularExpression separators(u"[\\\\/]"_s);
    // An empty part catches doubled or trailing separators. "." and ".." catch paths like
    // root\a\..\..\x that climb back out.
    const QStringList parts = path.mid(root.size() + 1).split(separators);
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == u"."_s || part == u".."_s;
    });
}

} // namespace

std::optional<AppExecAlias> parseAppExecAlias(QByteArrayView buffer)
{
    // The smallest buffer that can hold anything is the header plus the 4-byte version.
    if (buffer.size() < kHeaderSize + 4)
        return std::nullopt;
    const auto tag = qFromLittleEndian<quint32>(buffer.data());
    const auto length = qFromLittleEndian<quint16>(buffer.data() + 4);
    // A length under 4 cannot hold the version. Bytes after header plus length are ignored.
    if (tag != kAppExecLinkTag || kHeaderSize + length > buffer.size() || length < 4)
        return std::nullopt;
    const QByteArrayView data = buffer.sliced(kHeaderSize, length);
    if (qFromLittleEndian<quint32>(data.data()) != kAliasVersion)
        return std::nullopt;
    // Strings after the fourth are ignored, and fewer than three make the alias unreadable.
    const std::optional<QStringList> strings = terminatedStrings(data.sliced(4));
    if (!strings || strings->size() < 3)
        return std::nullopt;
    if (strings->at(0).isEmpty() || strings->at(1).isEmpty() || strings->at(2).isEmpty())
        return std::nullopt;
    return AppExecAlias{.package = strings->at(0),
                        .appUserModelId = strings->at(1),
                        .target = strings->at(2),
                        .appType = strings->value(3)};
}

QByteArray appExecAliasBytes(const AppExecAlias &alias)
{
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(kAliasVersion, data.data());
    QStringList strings{alias.package, alias.appUserModelId, alias.target};
    if (!alias.appType.isEmpty())
        strings.append(alias.appType);
    for (const QString &text : std::as_const(strings)) {
        for (const QChar unit : text) {
            char bytes[2];
            qToLittleEndian<quint16>(unit.unicode(), bytes);
            data.append(bytes, 2);
        }
        data.append(2, '\0');
    }
    QByteArray buffer(kHeaderSize, '\0');
    qToLittleEndian<quint32>(kAppExecLinkTag, buffer.data());
    // The length field counts only the version and the strings, not the header.
    qToLittleEndian<quint16>(quint16(data.size()), buffer.data() + 4);
    return buffer + data;
}

WingetAliasCheck checkWingetAlias(const AppExecAlias &alias, const QString &programFiles)
{
    const QString family = QString::fromUtf16(kAppInstallerFamily);
    // The app id must be the family, then "!", then at least one more character.
    const bool ownApp = alias.appUserModelId.size() > family.size() + 1
                        && alias.appUserModelId.startsWith(family + u'!', Qt::CaseInsensitive);
    if (!namesAppInstaller(alias.package) || !ownApp)
        return WingetAliasCheck::OtherPackage;
    const QString root = withoutTrailingSeparators(programFiles);
    // A programFiles that is empty, or only separators, leaves no root, so the alias counts as
    // outside.
    if (root.isEmpty() || !insideFolder(alias.target, root + u"\\WindowsApps"_s))
        return WingetAliasCheck::TargetOutside;
    return WingetAliasCheck::Verified;
}

} // namespace tolvane
