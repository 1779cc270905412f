// Which of a program's own settings count as confirmed by this user: the keyed hash holds for
// its program and texts only, with a key that no one else could have made, and the texts shown
// for a check are escaped where they hide characters.
#include "state/app_entry.h"
#include "state/escaped_text.h"
#include "state/settings_confirmation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

#ifdef Q_OS_WIN
// The Windows tests run under wine here, which keeps neither the owner nor the access list that
// a program gives a file it makes: a second reader finds the key unprotected and refuses it.
// Reading the key back is checked on Linux.
constexpr char kNoProtectedFilesUnderWine[]
    = "checked on Linux; wine keeps no owner or access list of a file it makes";
#endif

using Change = std::function<void(AppEntry &)>;

AppEntry entryWithSettings()
{
    AppEntry entry;
    entry.id = u"Vendor.Tool"_s;
    entry.name = u"Tool"_s;
    entry.source = u"winget"_s;
    entry.override = u"/S"_s;
    entry.installArgs = u"--scope machine"_s;
    entry.uninstallCommand = u"\"C:\\Tool\\uninst.exe\" /S"_s;
    return entry;
}

QString keyFile(const QTemporaryDir &dir)
{
    return dir.path() + u"/settings-key"_s;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestSettingsConfirmation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A confirmation holds for the program and the texts it was given for, and for nothing
    // else: not once a text changes, not moved to another program, field or source.
    void holdsForItsProgramAndTextsOnly_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("holds");
        QTest::newRow("unchanged") << Change([](AppEntry &) {}) << true;
        QTest::newRow("id in another case (the same program)")
            << Change([](AppEntry &e) { e.id = u"vendor.TOOL"_s; }) << true;
        QTest::newRow("name changed (not a setting)")
            << Change([](AppEntry &e) { e.name = u"Other"_s; }) << true;
        QTest::newRow("override changed")
            << Change([](AppEntry &e) { e.override = u"/S /evil"_s; }) << false;
        QTest::newRow("uninstall command changed")
            << Change([](AppEntry &e) { e.uninstallCommand = u"C:\\evil.exe"_s; }) << false;
        QTest::newRow("install arguments removed")
            << Change([](AppEntry &e) { e.installArgs.reset(); }) << false;
        QTest::newRow("override emptied, not removed")
            << Change([](AppEntry &e) { e.override = QString(); }) << false;
        QTest::newRow("texts swapped between fields")
            << Change([](AppEntry &e) { std::swap(e.override, e.installArgs); }) << false;
        QTest::newRow("another program")
            << Change([](AppEntry &e) { e.id = u"Vendor.Other"_s; }) << false;
        QTest::newRow("another source")
            << Change([](AppEntry &e) { e.source = u"msstore"_s; }) << false;
    }
    void holdsForItsProgramAndTextsOnly()
    {
        QFETCH(Change, change);
        QFETCH(bool, holds);
        QTemporaryDir dir;
        SettingsConfirmation confirmations;
        confirmations.keyFolder = dir.path();
        AppEntry entry = entryWithSettings();
        QVERIFY(!confirmations.confirmed(entry));
        QCOMPARE(confirmations.confirm(entry), std::nullopt);
        QVERIFY(entry.confirmation);
        QVERIFY(confirmations.confirmed(entry));
        change(entry);
        QCOMPARE(confirmations.confirmed(entry), holds);
    }

    // Confirmations that were never given here: none, a made-up one, one of another program
    // with the same texts, one made with the key of someone who planted it, one whose key was
    // deleted or replaced.
    void plantedConfirmationsDoNotHold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("none") << u"none"_s;
        QTest::newRow("made up") << u"made up"_s;
        QTest::newRow("taken from another program") << u"another program"_s;
        QTest::newRow("key deleted") << u"key deleted"_s;
        QTest::newRow("key replaced") << u"key replaced"_s;
    }
    void plantedConfirmationsDoNotHold()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoProtectedFilesUnderWine);
#endif
        QFETCH(QString, how);
        QTemporaryDir dir;
        SettingsConfirmation confirmations;
        confirmations.keyFolder = dir.path();
        AppEntry other = entryWithSettings();
        other.id = u"Vendor.Other"_s;
        QCOMPARE(confirmations.confirm(other), std::nullopt);
        AppEntry entry = entryWithSettings();
        if (how == u"made up") {
            entry.confirmation = QString(64, u'0');
        } else if (how == u"another program") {
            entry.confirmation = other.confirmation;
        } else if (how.startsWith(u"key")) {
            QCOMPARE(confirmations.confirm(entry), std::nullopt);
            QVERIFY(QFile::remove(keyFile(dir)));
            if (how == u"key replaced") {
                SettingsConfirmation maker;
                maker.keyFolder = dir.path();
                AppEntry third = entryWithSettings();
                QCOMPARE(maker.confirm(third), std::nullopt); // a new key
            }
        }
        // Read afresh, as the next run of the program reads it.
        SettingsConfirmation reader;
        reader.keyFolder = dir.path();
        QVERIFY(!reader.confirmed(entry));
        QVERIFY(reader.confirmed(other) == (how != u"key deleted" && how != u"key replaced"));
    }

    // A program without settings needs no confirmation, and confirming it makes no key.
    void withoutSettingsNothingIsConfirmed()
    {
        QTemporaryDir dir;
        SettingsConfirmation confirmations;
        confirmations.keyFolder = dir.path();
        AppEntry entry;
        entry.id = u"Plain.App"_s;
        entry.source = u"winget"_s;
        entry.confirmation = u"left over"_s;
        QVERIFY(confirmations.confirmed(entry));
        QCOMPARE(confirmations.confirm(entry), std::nullopt);
        QCOMPARE(entry.confirmation, std::nullopt);
        QVERIFY(!QFile::exists(keyFile(dir)));
    }

    // The first confirmation makes the key, 32 bytes that only this user can read; later ones
    // and other runs use the same key.
    void theKeyIsMadeOnceAndKeptPrivate()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoProtectedFilesUnderWine);
#endif
        QTemporaryDir dir;
        SettingsConfirmation first;
        first.keyFolder = dir.path() + u"/not/yet/there"_s;
        AppEntry entry = entryWithSettings();
        QCOMPARE(first.confirm(entry), std::nullopt);
        QFile key(first.keyFolder + u"/settings-key"_s);
        QVERIFY(key.open(QIODevice::ReadOnly));
        const QByteArray bytes = key.readAll();
        QCOMPARE(bytes.size(), 32);
#ifndef Q_OS_WIN
        QCOMPARE(QFileInfo(key).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
#endif
        AppEntry second = entryWithSettings();
        second.id = u"Vendor.Second"_s;
        SettingsConfirmation later;
        later.keyFolder = first.keyFolder;
        QVERIFY(later.confirmed(entry));
        QCOMPARE(later.confirm(second), std::nullopt);
        QVERIFY(first.confirmed(second));
        key.close();
        QVERIFY(key.open(QIODevice::ReadOnly));
        QCOMPARE(key.readAll(), bytes);
    }

#ifndef Q_OS_WIN
    // A key file that others may read or write was not made by us: whoever planted it knows
    // the key. Confirmations made with it do not hold, and the next confirmation replaces it.
    void anUnprotectedKeyIsNoKey()
    {
        QTemporaryDir dir;
        const QByteArray planted(32, 'k');
        QFile file(keyFile(dir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(planted);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        AppEntry entry = entryWithSettings();
        entry.confirmation = QString::fromLatin1(
            QMessageAuthenticationCode::hash(SettingsConfirmation::signedBytes(entry), planted,
                                             QCryptographicHash::Sha256)
                .toHex());

        SettingsConfirmation confirmations;
        confirmations.keyFolder = dir.path();
        QVERIFY(!confirmations.confirmed(entry));
        QCOMPARE(confirmations.confirm(entry), std::nullopt);
        QVERIFY(confirmations.confirmed(entry));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() != planted);
        QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    }
#endif

    // Without a folder for the key nothing is confirmed, and nothing is written anywhere.
    void withoutAKeyFolderNothingIsConfirmed()
    {
        SettingsConfirmation confirmations;
        AppEntry entry = entryWithSettings();
        QVERIFY(confirmations.confirm(entry));
        QCOMPARE(entry.confirmation, std::nullopt);
        QVERIFY(!confirmations.confirmed(entry));
    }

    // No two different sets of settings give the same signed bytes.
    void signedBytesTellTheSettingsApart_data()
    {
        QTest::addColumn<Change>("first");
        QTest::addColumn<Change>("second");
        // The three settings in order, each a text or, as a null QString, none.
        const auto set = [](QString o, QString i, QString u) {
            const auto setting = [](const QString &text) {
                return text.isNull() ? std::optional<QString>() : std::optional<QString>(text);
            };
            return Change([=](AppEntry &e) {
                e.override = setting(o);
                e.installArgs = setting(i);
                e.uninstallCommand = setting(u);
            });
        };
        const QString none;
        QTest::newRow("text split differently")
            << set(u"ab"_s, u""_s, none) << set(u"a"_s, u"b"_s, none);
        QTest::newRow("same text, another field")
            << set(u"x"_s, none, none) << set(none, u"x"_s, none);
        QTest::newRow("empty or none") << set(u""_s, none, none) << set(none, none, none);
        QTest::newRow("lone surrogates")
            << set(QString(QChar(0xD800)), none, none) << set(QString(QChar(0xD801)), none, none);
    }
    void signedBytesTellTheSettingsApart()
    {
        QFETCH(Change, first);
        QFETCH(Change, second);
        AppEntry a = entryWithSettings();
        AppEntry b = entryWithSettings();
        first(a);
        second(b);
        QVERIFY(SettingsConfirmation::signedBytes(a) != SettingsConfirmation::signedBytes(b));
    }

    void escapedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain command line stays as it is")
            << u"\"C:\\Program Files\\App\\uninst.exe\" /S"_s
            << u"\"C:\\Program Files\\App\\uninst.exe\" /S"_s;
        QTest::newRow("Hebrew and an emoji stay") << u"התקנה 😀"_s << u"התקנה 😀"_s;
        QTest::newRow("line feed and tab")
            << u"a.exe\n\tb.exe \"x\""_s << u"\"a.exe\\n\\tb.exe \\\"x\\\"\""_s;
        QTest::newRow("right-to-left override hides the order")
            << u"C:\\evil"_s + QChar(0x202E) + u"txt.exe"_s << u"\"C:\\\\evil\\u202etxt.exe\""_s;
        QTest::newRow("escape and zero-width space")
            << u"x"_s + QChar(0x1B) + QChar(0x200B) << u"\"x\\u001b\\u200b\""_s;
        QTest::newRow("lone surrogate") << u"a"_s + QChar(0xDC00) << u"\"a\\udc00\""_s;
    }
    void escapedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(tolvane::escapedText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestSettingsConfirmation)
#include "tst_settings_confirmation.moc"
