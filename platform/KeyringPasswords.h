#pragma once

#include "platform/PasswordStore.h"

#include <optional>

/// The desktop's keyring, reached through the Secret Service (libsecret): it keeps the
/// passwords encrypted and unlocks them with the user's login.
class TKeyringPasswords : public TPasswordStore
{
public:
    /// True when a secret service answers on the session bus; asked once, without any prompt.
    bool Answers();

    std::optional<std::string> Lookup(const std::string &name) override;
    void Store(const std::string &name, const std::string &password) override;
    void Remove(const std::string &name) override;

private:
    std::optional<bool> answers_;
};
