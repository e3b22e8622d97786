#pragma once

#include <optional>
#include <stdexcept>
#include <string>

/// A password store could not do what was asked; the message says why.
class EPasswordStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Passwords kept for the current user, each under the name of the setting it belongs to
/// ("password", "proxypass").
class TPasswordStore
{
public:
    virtual ~TPasswordStore() = default;

    /// The password kept under the name; nothing when none is. Throws EPasswordStoreError.
    virtual std::optional<std::string> Lookup(const std::string &name) = 0;
    /// Keeps the password under the name, replacing the one kept before. Throws
    /// EPasswordStoreError.
    virtual void Store(const std::string &name, const std::string &password) = 0;
    /// Forgets the password kept under the name, if any. Throws EPasswordStoreError.
    virtual void Remove(const std::string &name) = 0;
};
