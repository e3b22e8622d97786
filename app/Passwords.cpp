/*
 * Carries the passwords between the settings and one store per call: the keyring when there is
 * one, else the password file if KeepPasswordsInFile is set. One table of members drives both
 * directions, so a row added there is read and written alike.
 */
#include "app/Passwords.h"

#include "app/Settings.h"
#include "platform/PasswordFile.h"

#include <optional>
#include <string>

namespace {

struct TPasswordSetting
{
    const char *Name;
    std::string TSettings::*Password;
    std::string TSettings::*User;
};

constexpr TPasswordSetting PasswordSettings[] = {
    {"password", &TSettings::Password, &TSettings::UserName},
    {"proxypass", &TSettings::ProxyPass, &TSettings::ProxyName},
};

void keep(TPasswordStore &store, const std::string &name, const std::string &password)
{
    if (password.empty())
        store.Remove(name);
    else
        store.Store(name, password);
}

} // namespace

void ReadPasswords(TSettings &s, const TPasswordStores &stores)
{
    s.KeepPasswordsInFile = stores.File && stores.File->Exists();
    TPasswordStore *store = stores.Keyring;
    if (!store && s.KeepPasswordsInFile)
        store = stores.File;
    if (!store)
        return;
    for (const TPasswordSetting &setting : PasswordSettings) {
        if ((s.*setting.User).empty())
            continue;
        // Finding nothing leaves the settings' own value in place.
        if (const std::optional<std::string> password = store->Lookup(setting.Name))
            s.*setting.Password = *password;
    }
}

void WritePasswords(const TSettings &s, const TPasswordStores &stores)
{
    TPasswordStore *store = stores.Keyring;
    if (!store && s.KeepPasswordsInFile)
        store = stores.File;
    if (store)
        for (const TPasswordSetting &setting : PasswordSettings)
            keep(*store, setting.Name, s.*setting.Password);
    // Also true when no store is in use. Coming after the loop, it keeps the old file if storing
    // throws.
    if (store != stores.File && stores.File && stores.File->Exists())
        stores.File->Delete();
}
