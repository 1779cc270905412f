#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvane {

struct AppEntry;

// Which of a program's own settings (AppEntry::override, installArgs, uninstallCommand) this
// user confirmed in Tolvane. They run with administrator rights, yet the list file and kits
// are written by whatever the user runs; so a setting is used only when the entry's
// `confirmation` is the keyed hash (HMAC-SHA-256) of the entry's key and its three settings as
// they are now, with a key that only administrators can read (protected_file.h). Saving the
// settings through the silent-settings dialog confirms them.
//
// The key is 32 random bytes in the file "settings-key" of keyFolder, made by the first
// confirmation. Without a key every setting is unconfirmed: that is the safe reading of a
// first run, a deleted key and a key that someone else may have made.
class SettingsConfirmation
{
public:
    // Where the key is kept; set before the first use (AppState sets protectedFolder() of the
    // data folder unless it is set already, which tests do).
    QString keyFolder;

    // True when the entry has none of the three settings, or its confirmation holds for them
    // as they are now. Reads the key on first need.
    bool confirmed(const AppEntry &entry) const;
    // Sets the entry's confirmation for its settings as they are now (none without settings),
    // making the key when there is none. On failure the confirmation is removed and the error
    // returned.
    std::optional<QString> confirm(AppEntry &entry);

    // What the hash is taken of: a tag, the entry's key and the three settings, each with its
    // presence and its length, so that no other entry or text can give the same bytes.
    static QByteArray signedBytes(const AppEntry &entry);

private:
    enum class KeyState { unread, absent, refused, ready };
    QString keyFile() const;
    void readKey() const;
    QByteArray hashOf(const AppEntry &entry) const;

    mutable KeyState m_keyState = KeyState::unread;
    mutable QByteArray m_key;
    mutable QString m_keyError;
};

} // namespace tolvane
