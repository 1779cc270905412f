// The reading of app execution aliases and the rule that only the App Installer's winget
// passes: byte fixtures built here field by field, and the names and paths a planted alias
// could use to look like it.
#include "winget/app_exec_alias.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

const QString kFamily = u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe"_s;
const QString kTarget
    = u"C:\\Program Files\\WindowsApps\\"
      u"Microsoft.DesktopAppInstaller_1.29.280.0_x64__8wekyb3d8bbwe\\winget.exe"_s;

// Four bytes of value in little-endian order, the width of the tag and version fields.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Each string in UTF-16LE with its terminator.
QByteArray terminated(const QStringList &strings)
{
    // Each string's UTF-16 units are copied as raw bytes, then two zero bytes; an empty string
    // yields only the terminator.
    QByteArray bytes;
    for (const QString &text : strings) {
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        bytes.append(2, '\0');
    }
    return bytes;
}

// A reparse buffer: tag, data length (the real one plus `lengthError`), reserved, then `data`.
QByteArray reparseBuffer(quint32 tag, const QByteArray &data, int lengthError = 0)
{
    // The header is 8 bytes: 4 for the tag, 2 for the declared data length, and 2 reserved zero
    // bytes. A positive lengthError makes the length claim more data than follows.
    QByteArray header = le32(tag);
    QByteArray length(2, '\0');
    qToLittleEndian(quint16(data.size() + lengthError), length.data());
    return header + length + QByteArray(2, '\0') + data;
}

// Version 3 is the default; the parser rejects version 2.
QByteArray aliasData(const QStringList &strings, quint32 version = 3)
{
    return le32(version) + terminated(strings);
}

// Ordered as the fields of AppExecAlias: package, app id, target, app type.
const QStringList kGood{kFamily, kFamily + u"!winget"_s, kTarget, u"0"_s};

} // namespace

class TestAppExecAlias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A buffer parses only with kAppExecLinkTag, version 3, a length equal to the data, every
    // string terminated, an even byte count and a non-empty target. A missing fourth string is
    // allowed and leaves appType empty.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<std::optional<AppExecAlias>>("expected");
        const AppExecAlias good{kFamily, kFamily + u"!winget"_s, kTarget, u"0"_s};
        QTest::newRow("the App Installer's alias")
            << reparseBuffer(kAppExecLinkTag, aliasData(kGood)) << std::optional(good);
        AppExecAlias noType = good;
        noType.appType.clear();
        QTest::newRow("without an app type")
            << reparseBuffer(kAppExecLinkTag, aliasData(kGood.mid(0, 3))) << std::optional(noType);
        QTest::newRow("a symbolic link's tag")
            << reparseBuffer(0xA000000C, aliasData(kGood)) << std::optional<AppExecAlias>();
        QTest::newRow("version 2")
            << reparseBuffer(kAppExecLinkTag, aliasData(kGood, 2)) << std::optional<AppExecAlias>();
        QTest::newRow("cut short: the length says more")
            << reparseBuffer(kAppExecLinkTag, aliasData(kGood), 6) << std::optional<AppExecAlias>();
        QTest::newRow("only the header")
            << reparseBuffer(kAppExecLinkTag, {}).left(8) << std::optional<AppExecAlias>();
        QTest::newRow("empty") << QByteArray() << std::optional<AppExecAlias>();
        QByteArray unterminated = aliasData(kGood);
        // Dropping the last two bytes removes the final string's terminator.
        unterminated.chop(2);
        QTest::newRow("the last string unterminated")
            << reparseBuffer(kAppExecLinkTag, unterminated) << std::optional<AppExecAlias>();
        QByteArray odd = aliasData(kGood);
        // One extra byte leaves half a UTF-16 unit at the end.
        odd.append('\x41');
        QTest::newRow("an odd byte")
            << reparseBuffer(kAppExecLinkTag, odd) << std::optional<AppExecAlias>();
        QTest::newRow("no target") << reparseBuffer(kAppExecLinkTag, aliasData(kGood.mid(0, 2)))
                                   << std::optional<AppExecAlias>();
        QTest::newRow("an empty target") << reparseBuffer(
            kAppExecLinkTag, aliasData({kFamily, kFamily + u"!winget"_s, QString(), u"0"_s}))
                                         << std::optional<AppExecAlias>();
        // Arbitrary bytes that are not a valid alias buffer must be rejected.
        QTest::newRow("garbage") << QByteArray::fromHex("1b0000800900000003000000ffd8")
                                 << std::optional<AppExecAlias>();
    }
    // Checks presence first, then each of the four fields on its own, so a wrong field is named in
    // the failure.
    void parse()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(std::optional<AppExecAlias>, expected);
        const std::optional<AppExecAlias> parsed = parseAppExecAlias(buffer);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(parsed->package, expected->package);
        QCOMPARE(parsed->appUserModelId, expected->appUserModelId);
        QCOMPARE(parsed->target, expected->target);
        QCOMPARE(parsed->appType, expected->appType);
    }

    // What the simulated machine and the tests write is what Windows writes.
    void bytesAreWindowsOwn()
    {
        // appExecAliasBytes must give exactly the layout the fixtures build, the same bytes parse
        // accepts.
        const AppExecAlias alias{kFamily, kFamily + u"!winget"_s, kTarget, u"0"_s};
        QCOMPARE(appExecAliasBytes(alias), reparseBuffer(kAppExecLinkTag, aliasData(kGood)));
    }

    // Passing needs three things, all compared in any letter case. The package must be the family
    // or a full name with the same name and publisher parts. The app id must be the family
    // followed by "!winget". The target must be a file below programFiles\WindowsApps, and an
    // empty programFiles never passes.
    void check_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("programFiles");
        QTest::addColumn<WingetAliasCheck>("expected");
        const QString app = kFamily + u"!winget"_s;
        const QString pf = u"C:\\Program Files"_s;
        using enum WingetAliasCheck;
        QTest::newRow("the App Installer's") << kFamily << app << kTarget << pf << Verified;
        QTest::newRow("in other letter case")
            << kFamily.toLower() << app.toUpper() << kTarget.toLower() << pf << Verified;
        QTest::newRow("by its full name")
            << u"Microsoft.DesktopAppInstaller_1.29.280.0_x64__8wekyb3d8bbwe"_s << app << kTarget
            << pf << Verified;
        QTest::newRow("Program Files with a separator at its end")
            << kFamily << app << kTarget << u"C:\\Program Files\\"_s << Verified;
        QTest::newRow("another package")
            << u"Contoso.Tools_8wekyb3d8bbwe"_s << app << kTarget << pf << OtherPackage;
        // Anything after the family name makes it another package.
        QTest::newRow("the family name and more")
            << kFamily + u"x"_s << app << kTarget << pf << OtherPackage;
        // A name that only begins like the family is refused, so the check is not a bare prefix
        // test.
        QTest::newRow("a name that begins alike")
            << u"Microsoft.DesktopAppInstallerX_8wekyb3d8bbwe"_s << app << kTarget << pf
            << OtherPackage;
        QTest::newRow("another publisher")
            << u"Microsoft.DesktopAppInstaller_1.29.280.0_x64__0123456789abc"_s << app << kTarget
            << pf << OtherPackage;
        QTest::newRow("another package's app")
            << kFamily << u"Contoso.Tools_8wekyb3d8bbwe!winget"_s << kTarget << pf << OtherPackage;
        // The app id must hold the family exactly before the "!".
        QTest::newRow("an app id that only begins alike")
            << kFamily << kFamily + u"x!winget"_s << kTarget << pf << OtherPackage;
        // An app id ending at "!" names no app and is refused.
        QTest::newRow("an app id without the app")
            << kFamily << kFamily + u"!"_s << kTarget << pf << OtherPackage;
        QTest::newRow("a target in the user's folder")
            << kFamily << app << u"C:\\Users\\User\\AppData\\Local\\winget.exe"_s << pf
            << TargetOutside;
        // The folder must end at a separator; WindowsAppsX only begins like WindowsApps.
        QTest::newRow("a folder that begins alike")
            << kFamily << app << u"C:\\Program Files\\WindowsAppsX\\winget.exe"_s << pf
            << TargetOutside;
        // ".." parts are resolved before the test, so a path that leaves the folder fails even
        // though its text begins right.
        QTest::newRow("climbing out")
            << kFamily << app << u"C:\\Program Files\\WindowsApps\\..\\..\\Users\\winget.exe"_s
            << pf << TargetOutside;
        // Forward slashes count as separators when climbing out is checked.
        QTest::newRow("climbing out with slashes")
            << kFamily << app << u"C:\\Program Files\\WindowsApps/../../Users/winget.exe"_s << pf
            << TargetOutside;
        // The folder itself, with no file below it, is not a target.
        QTest::newRow("the package folder itself")
            << kFamily << app << u"C:\\Program Files\\WindowsApps\\"_s << pf << TargetOutside;
        QTest::newRow("the 32-bit Program Files")
            << kFamily << app
            << u"C:\\Program Files (x86)\\WindowsApps\\Microsoft.DesktopAppInstaller\\winget.exe"_s
            << pf << TargetOutside;
        // An empty programFiles refuses every target.
        QTest::newRow("no Program Files known")
            << kFamily << app << kTarget << QString() << TargetOutside;
    }
    void check()
    {
        QFETCH(QString, package);
        QFETCH(QString, appId);
        QFETCH(QString, target);
        QFETCH(QString, programFiles);
        QFETCH(WingetAliasCheck, expected);
        // The app type is fixed at "0" because the check rows do not vary it.
        const AppExecAlias alias{package, appId, target, u"0"_s};
        QCOMPARE(checkWingetAlias(alias, programFiles), expected);
    }
};

// Runs without a GUI application; the .moc include is needed for the Q_OBJECT class declared in
// this file.
QTEST_GUILESS_MAIN(TestAppExecAlias)
#include "tst_app_exec_alias.moc"
