#pragma once

struct TSettings;
class TPasswordStore;
class TPasswordFile;

/// Where the two passwords of the settings ("password" of the hosting account, "proxypass" of
/// the proxy) are kept between sessions. Never in the settings file.
struct TPasswordStores
{
    /// The desktop's keyring; none when no keyring answers.
    TPasswordStore *Keyring = nullptr;
    /// The user's password file, used without a keyring only when the user chose it.
    TPasswordFile *File = nullptr;
};

/// Reads the passwords that are in use (the account's when a user name is stored, the proxy's
/// when a proxy user name is) from the keyring, else from the password file when it exists. A
/// password still stored in plain text by an older version, already read with the settings,
/// stays when neither holds one. KeepPasswordsInFile tells whether the password file exists.
/// Throws EPasswordStoreError when a store fails.
void ReadPasswords(TSettings &settings, const TPasswordStores &stores);

/// Keeps the passwords for the next session: in the keyring when one answers, and the password
/// file is then deleted; else in the password file when KeepPasswordsInFile is set; else
/// nowhere, and the password file is deleted. An empty password is removed from the store.
/// Throws EPasswordStoreError when a store fails.
void WritePasswords(const TSettings &settings, const TPasswordStores &stores);
