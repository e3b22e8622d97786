/*
 * Keeps passwords in the desktop keyring through libsecret's blocking calls, with the setting's
 * name as the attribute that finds an item. Lookup, Store and Remove each pass a GError slot to
 * libsecret and hand it to throwIfFailed, which turns a failure into EPasswordStoreError. Answers
 * is a separate probe that the other methods do not consult.
 */
#include "platform/KeyringPasswords.h"

#include <libsecret/secret.h>
#include <memory>

namespace {

// Items are told apart by the setting they belong to.
const SecretSchema &passwordSchema()
{
    static const SecretSchema schema = {
        "org.quorvane.Password",
        SECRET_SCHEMA_NONE,
        {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return schema;
}

struct ErrorDeleter
{
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

void throwIfFailed(GError *raw, const std::string &doing)
{
    // Takes ownership before the test, so the GError is freed even when the throw leaves the
    // function; a null error passes through silently.
    const ErrorPtr error(raw);
    if (error)
        throw EPasswordStoreError("The keyring could not " + doing + ": " + error->message);
}

std::string labelOf(const std::string &name)
{
    // The label is text for people who browse their keyring; items are found by the "setting"
    // attribute, not by it.
    return name == "proxypass" ? "Quorvane proxy password" : "Quorvane web account password";
}

} // namespace

bool TKeyringPasswords::Answers()
{
    if (!answers_) {
        GError *raw = nullptr;
        SecretService *service =
            secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
        const ErrorPtr error(raw);
        // A negative answer is cached too, so a service that starts later goes unnoticed by this
        // object.
        answers_ = service != nullptr && !error;
        if (service)
            g_object_unref(service);
    }
    return *answers_;
}

std::optional<std::string> TKeyringPasswords::Lookup(const std::string &name)
{
    GError *error = nullptr;
    gchar *found = secret_password_lookup_sync(&passwordSchema(), nullptr, &error, "setting",
                                               name.c_str(), nullptr);
    throwIfFailed(error, "read the password");
    // Null without an error means that no such item exists, so the error has to be checked first.
    if (!found)
        return std::nullopt;
    std::string password(found);
    secret_password_free(found);
    return password;
}

void TKeyringPasswords::Store(const std::string &name, const std::string &password)
{
    GError *error = nullptr;
    secret_password_store_sync(&passwordSchema(), SECRET_COLLECTION_DEFAULT, labelOf(name).c_str(),
                               password.c_str(), nullptr, &error, "setting", name.c_str(), nullptr);
    throwIfFailed(error, "store the password");
}

void TKeyringPasswords::Remove(const std::string &name)
{
    GError *error = nullptr;
    // Finding nothing to clear is no error in libsecret, so removing an absent password succeeds.
    secret_password_clear_sync(&passwordSchema(), nullptr, &error, "setting", name.c_str(),
                               nullptr);
    throwIfFailed(error, "remove the password");
}
