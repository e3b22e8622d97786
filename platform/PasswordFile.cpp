/*
 * Keeps passwords in one encrypted file whose random key lies in a second file. Each change reads
 * the whole file into a map, alters the map and writes everything back: joinRecords flattens it,
 * encrypt seals it and WriteFileSafely stores it. Reading runs the same path backwards through
 * decrypt and splitRecords. Failures detected here surface as EPasswordStoreError, which Store and
 * Remove catch around their read so that a damaged file does not block them.
 */
#include "platform/PasswordFile.h"

#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The file is laid out as magic, nonce, ciphertext and tag. One record with the name "password"
// and the value "abc" takes 8+1+3+1 = 13 bytes, so its file has 5+12+13+16 = 46.
const std::string Magic = "QVPW1";
constexpr size_t KeySize = 32;
constexpr size_t NonceSize = 12;
constexpr size_t TagSize = 16;

struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

std::string baseFolder(const char *variable, const char *underHome)
{
    // A relative path in the variable is ignored, since it would depend on the working directory.
    if (const char *value = std::getenv(variable); value && value[0] == '/')
        return value;
    const char *home = std::getenv("HOME");
    if ((!home || !*home)) {
        // Without a usable HOME the user database names the home folder, and the root folder is
        // the last resort.
        const passwd *entry = ::getpwuid(::getuid());
        home = entry && entry->pw_dir ? entry->pw_dir : "/";
    }
    return std::string(home) + "/" + underHome;
}

std::string readSmallFile(const std::string &fileName, size_t limit)
{
    std::ifstream in(fileName, std::ios::binary);
    // One byte more than the limit is requested, so a longer file shows itself by a result above
    // the limit. A file that cannot be opened gives an empty string, just like an empty one.
    std::string bytes(limit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

void makePrivateFolder(const std::string &fileName)
{
    const fs::path folder = fs::path(fileName).parent_path();
    std::error_code error;
    // create_directories returns true when it made the folder, so the permissions of a folder that
    // already existed are left alone. Errors are not reported from here.
    if (fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, error);
}

[[noreturn]] void fail(const std::string &text)
{
    throw EPasswordStoreError(text);
}

std::string encrypt(const std::string &key, const std::string &plain)
{
    std::string nonce(NonceSize, '\0');
    // GCM must not see the same nonce twice under one key, so each write draws a new one, and the
    // nonce travels in the file in clear.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), NonceSize) != 1)
        fail("No random numbers for the password file");
    const CipherPtr context(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as the plain text, so the extra 16 bytes at the end are exactly
    // the room for the tag.
    std::string sealed(plain.size() + TagSize, '\0');
    int length = 0, last = 0;
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.data()),
                           reinterpret_cast<const unsigned char *>(nonce.data())) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length,
                          reinterpret_cast<const unsigned char *>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, out + plain.size()) != 1)
        fail("The password file could not be encrypted");
    return Magic + nonce + sealed;
}

std::string decrypt(const std::string &key, const std::string &file, const std::string &name)
{
    const std::string damaged =
        "The password file \"" + name + "\" is damaged, or its key file was changed";
    // The length test must come first: a file under 33 bytes would make the size subtraction below
    // wrap around.
    if (file.size() < Magic.size() + NonceSize + TagSize || file.compare(0, Magic.size(), Magic))
        fail(damaged);
    const auto *nonce = reinterpret_cast<const unsigned char *>(file.data() + Magic.size());
    const size_t start = Magic.size() + NonceSize;
    const size_t size = file.size() - start - TagSize;
    std::string tag = file.substr(start + size);
    std::string plain(size, '\0');
    const CipherPtr context(EVP_CIPHER_CTX_new());
    int length = 0, last = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.data()), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length,
                          reinterpret_cast<const unsigned char *>(file.data() + start),
                          static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &last) != 1)
        fail(damaged);
    return plain;
}

// The passwords as "name NUL password NUL" records.
std::string joinRecords(const std::map<std::string, std::string> &passwords)
{
    std::string text;
    for (const auto &[name, password] : passwords)
        text += name + '\0' + password + '\0';
    return text;
}

std::map<std::string, std::string> splitRecords(const std::string &text, const std::string &name)
{
    std::map<std::string, std::string> passwords;
    size_t start = 0;
    while (start < text.size()) {
        const size_t nameEnd = text.find('\0', start);
        // A missing name end carries over as npos, so one test catches a record cut off in its
        // name or in its password. An empty password is valid: its two NULs stand side by side.
        const size_t valueEnd =
            nameEnd == std::string::npos ? nameEnd : text.find('\0', nameEnd + 1);
        if (valueEnd == std::string::npos)
            fail("The password file \"" + name + "\" is damaged");
        passwords[text.substr(start, nameEnd - start)] =
            text.substr(nameEnd + 1, valueEnd - nameEnd - 1);
        start = valueEnd + 1;
    }
    return passwords;
}

} // namespace

TPasswordFile::TPasswordFile(std::string fileName, std::string keyFileName)
    : fileName_(std::move(fileName)), keyFileName_(std::move(keyFileName))
{
}

TPasswordFile TPasswordFile::ForCurrentUser()
{
    return TPasswordFile(baseFolder("XDG_CONFIG_HOME", ".config") + "/quorvane/passwords",
                         baseFolder("XDG_DATA_HOME", ".local/share") + "/quorvane/password.key");
}

bool TPasswordFile::Exists() const
{
    std::error_code error;
    // A file whose state cannot be determined counts as absent.
    return fs::exists(fileName_, error);
}

void TPasswordFile::Delete()
{
    std::error_code error;
    // Deleting a file that is not there is no error: remove returns false and leaves the error
    // clear. The key file stays and serves the next file written.
    if (!fs::remove(fileName_, error) && error)
        fail("The password file \"" + fileName_ + "\" could not be deleted: " + error.message());
}

std::optional<std::string> TPasswordFile::Lookup(const std::string &name)
{
    const std::map<std::string, std::string> passwords = read();
    const auto found = passwords.find(name);
    if (found == passwords.end())
        return std::nullopt;
    return found->second;
}

void TPasswordFile::Store(const std::string &name, const std::string &password)
{
    // NUL ends each field of a record, so one inside a name or password would shift the fields
    // after it when the file is read.
    if (name.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        fail("A password cannot hold the character 0");
    std::map<std::string, std::string> passwords;
    try {
        passwords = read();
    } catch (const EPasswordStoreError &) {
        // What a damaged file held cannot be read again: it is written anew.
    }
    passwords[name] = password;
    write(passwords);
}

void TPasswordFile::Remove(const std::string &name)
{
    if (!Exists())
        return;
    std::map<std::string, std::string> passwords;
    try {
        passwords = read();
    } catch (const EPasswordStoreError &) {
        // The named password cannot be picked out of a file that will not open, so the whole file
        // goes, with the other passwords in it.
        Delete();
        return;
    }
    // An unknown name causes no rewrite. Removing the last password still writes a file without
    // records, so Exists stays true.
    if (passwords.erase(name) > 0)
        write(passwords);
}

std::map<std::string, std::string> TPasswordFile::read() const
{
    if (!Exists())
        return {};
    const std::string file = readSmallFile(fileName_, MaxFileSize);
    if (file.size() > MaxFileSize)
        fail("The password file \"" + fileName_ + "\" is too large");
    // Reading passes false so that it cannot create a key; a new one could not open the existing
    // file anyway.
    return splitRecords(decrypt(key(false), file, fileName_), fileName_);
}

void TPasswordFile::write(const std::map<std::string, std::string> &passwords) const
{
    const std::string sealed = encrypt(key(true), joinRecords(passwords));
    // Checked before the password file is touched, so an oversized set leaves the old one in
    // place. The limit of 65536 less 33 bytes of overhead leaves 65503 for the records.
    if (sealed.size() > MaxFileSize)
        fail("The passwords are too long to keep");
    makePrivateFolder(fileName_);
    WriteFileSafely(fileName_, sealed, S_IRUSR | S_IWUSR);
}

// The key, made at random the first time a file is written.
std::string TPasswordFile::key(bool create) const
{
    std::string key = readSmallFile(keyFileName_, KeySize);
    if (key.size() == KeySize)
        return key;
    // A key of the wrong length is refused even when creating, instead of being replaced.
    if (!key.empty() || !create)
        fail("The password key file \"" + keyFileName_ + "\" is missing or damaged");
    key.assign(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        fail("No random numbers for the password key");
    makePrivateFolder(keyFileName_);
    try {
        // Whole or not at all, and never over a key another copy of the program made meanwhile:
        // the key read back below is the one on the disk.
        CreateFileSafely(keyFileName_, key, S_IRUSR | S_IWUSR);
    } catch (const std::system_error &failure) {
        fail("The password key file \"" + keyFileName_ +
             "\" could not be written: " + failure.what());
    }
    key = readSmallFile(keyFileName_, KeySize);
    if (key.size() != KeySize)
        fail("The password key file \"" + keyFileName_ + "\" is missing or damaged");
    return key;
}
