/*
 * Signs an entry's own settings with HMAC-SHA-256 under a 32-byte key kept in a protected file,
 * and checks a stored signature against the settings as they are now. The key is read lazily into
 * mutable members, so confirmed can stay const. Its state is cached: only confirm reads again, or
 * replaces a key file that was refused. signedBytes fixes the exact bytes that are signed, and the
 * hex hash is stored in the entry's confirmation.
 */
#include "state/settings_confirmation.h"

#include "platform/paths.h"
#include "platform/protected_file.h"
#include "state/app_entry.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr qsizetype kKeySize = 32;

void writeSetting(QDataStream &out, const std::optional<QString> &setting)
{
    // Writing the presence flag first keeps an absent setting apart from an empty one.
    out << bool(setting);
    if (setting)
        out << *setting; // its length in bytes, then UTF-16
}

// Compares in a time that does not depend on where the two differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Only the length may end the comparison early; equal sizes always loop to the end.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QByteArray SettingsConfirmation::signedBytes(const AppEntry &entry)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the signed bytes the same whatever Qt version runs.
    out.setVersion(QDataStream::Qt_6_0);
    out << u"tolvane-settings-1"_s << entry.key();
    writeSetting(out, entry.override);
    writeSetting(out, entry.installArgs);
    writeSetting(out, entry.uninstallCommand);
    return bytes;
}

QString SettingsConfirmation::keyFile() const
{
    return joinPath(keyFolder, u"settings-key"_s);
}

void SettingsConfirmation::readKey() const
{
    // Cleared first, so a failed read never leaves the earlier key in use.
    m_key.clear();
    m_keyError.clear();
    if (keyFolder.isEmpty()) {
        m_keyState = KeyState::refused;
        m_keyError = u"no folder for the key is set"_s;
        return;
    }
    const ProtectedFileRead read = readProtectedFile(keyFile());
    switch (read.outcome) {
    case ProtectedFileRead::absent:
        m_keyState = KeyState::absent;
        return;
    case ProtectedFileRead::refused:
        m_keyState = KeyState::refused;
        m_keyError = read.error;
        return;
    case ProtectedFileRead::read:
        break;
    }
    if (read.bytes.size() != kKeySize) {
        m_keyState = KeyState::refused;
        m_keyError = u"it is not a key of %1 bytes"_s.arg(kKeySize);
        return;
    }
    m_key = read.bytes;
    m_keyState = KeyState::ready;
}

QByteArray SettingsConfirmation::hashOf(const AppEntry &entry) const
{
    return QMessageAuthenticationCode::hash(signedBytes(entry), m_key, QCryptographicHash::Sha256)
        .toHex();
}

bool SettingsConfirmation::confirmed(const AppEntry &entry) const
{
    if (!entry.hasOwnSettings())
        return true;
    if (!entry.confirmation)
        return false;
    // Reads only while unread: an absent or refused key stays so for confirmed until confirm reads
    // again.
    if (m_keyState == KeyState::unread)
        readKey();
    if (m_keyState != KeyState::ready)
        return false;
    // The stored hex is compared as Latin-1 bytes against a fresh hash.
    return sameBytes(hashOf(entry), entry.confirmation->toLatin1());
}

std::optional<QString> SettingsConfirmation::confirm(AppEntry &entry)
{
    entry.confirmation.reset();
    if (!entry.hasOwnSettings())
        return std::nullopt;
    if (m_keyState != KeyState::ready)
        readKey();
    // Without a folder there is nowhere to keep a key; readKey has already set this error.
    if (keyFolder.isEmpty())
        return m_keyError;
    if (m_keyState == KeyState::refused) {
        // A file that is no key of ours (unprotected, cut short) gives way to a new key.
        if (!QFile::remove(keyFile()))
            return u"the key file cannot be used (%1) nor removed: %2"_s.arg(m_keyError, keyFile());
        m_keyState = KeyState::absent;
    }
    if (m_keyState == KeyState::absent) {
        quint32 words[kKeySize / 4];
        // Eight 32-bit words make the 32 key bytes.
        QRandomGenerator::system()->fillRange(words);
        const QByteArray key(reinterpret_cast<const char *>(words), kKeySize);
        const std::optional<QString> error = createProtectedFile(keyFolder, keyFile(), key);
        if (error) {
            // Another process may have made it meanwhile: its key is as good.
            readKey();
            if (m_keyState != KeyState::ready)
                return u"the key cannot be made: "_s + *error + u": "_s + keyFile();
        } else {
            m_key = key;
            m_keyState = KeyState::ready;
        }
    }
    entry.confirmation = QString::fromLatin1(hashOf(entry));
    return std::nullopt;
}

} // namespace tolvane
