#pragma once

#include "platform/PasswordStore.h"

#include <map>
#include <string>

/// Passwords in a file that only the user can read, for a desktop without a keyring and only
/// when the user chose it. The file is encrypted (AES-256-GCM) with a random key kept in a
/// second file that only the user can read, in another folder: a copy of the settings folder
/// does not give the passwords away.
class TPasswordFile : public TPasswordStore
{
public:
    /// The largest password file read; a longer one is damaged.
    static constexpr size_t MaxFileSize = 64 * 1024;

    TPasswordFile(std::string fileName, std::string keyFileName);

    /// $XDG_CONFIG_HOME/quorvane/passwords with its key in $XDG_DATA_HOME/quorvane/password.key.
    static TPasswordFile ForCurrentUser();

    /// The user chose the file before: it exists.
    bool Exists() const;
    /// Deletes the file, and with it every password in it.
    void Delete();

    std::optional<std::string> Lookup(const std::string &name) override;
    void Store(const std::string &name, const std::string &password) override;
    void Remove(const std::string &name) override;

private:
    std::map<std::string, std::string> read() const;
    void write(const std::map<std::string, std::string> &passwords) const;
    std::string key(bool create) const;

    std::string fileName_;
    std::string keyFileName_;
};
