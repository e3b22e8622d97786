// The password stores: the encrypted file of a user without a keyring, and the desktop's
// keyring itself, tested only against a keyring of its own (ctest runs those tests again under
// a private session bus with a fresh gnome-keyring, tools/with-keyring).
#include "platform/KeyringPasswords.h"
#include "platform/PasswordFile.h"
#include "tests/common/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps only the read, write and execute bits of owner, group and others, so the results compare
// directly with fs::perms values.
fs::perms permissionsOf(const fs::path &file)
{
    return fs::status(file).permissions() & fs::perms::all;
}

// Gives each test a new folder under /tmp that holds both the password file and its key, and
// removes it afterwards.
class PasswordFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/qvpw-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Each call makes a new object on the same two paths, so a value found through it was read
    // from disk and not remembered by the object that stored it.
    TPasswordFile store() const
    {
        return TPasswordFile((root_ / "config/quorvane/passwords").string(),
                             (root_ / "data/quorvane/password.key").string());
    }

    fs::path root_;
};

TEST_F(PasswordFileTest, KeepsPasswordsEncryptedInFilesOnlyTheUserReads)
{
    TPasswordFile file = store();
    EXPECT_FALSE(file.Exists());
    // A store without a file is simply empty: the lookup gives nullopt, not an error.
    EXPECT_EQ(file.Lookup("password"), std::nullopt);
    file.Store("password", "p&ss=w\xc3\xb6rd");
    file.Store("proxypass", "proxy secret");
    // Storing under a name already present replaces its value.
    file.Store("password", "second choice");
    ASSERT_TRUE(file.Exists());
    EXPECT_EQ(store().Lookup("password"), "second choice");
    EXPECT_EQ(store().Lookup("proxypass"), "proxy secret");

    const fs::path passwords = root_ / "config/quorvane/passwords";
    const fs::path key = root_ / "data/quorvane/password.key";
    EXPECT_EQ(permissionsOf(passwords), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(permissionsOf(key), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(key), 32u);
    // "proxypass" is the name of an entry, not a secret value: names must not be readable in the
    // file either.
    for (const char *secret : {"second", "proxy secret", "proxypass"})
        EXPECT_EQ(readFile(passwords).find(secret), std::string::npos) << secret;

    file.Remove("password");
    EXPECT_EQ(store().Lookup("password"), std::nullopt);
    EXPECT_EQ(store().Lookup("proxypass"), "proxy secret");
    file.Delete();
    EXPECT_FALSE(file.Exists());
    // After Delete the store behaves as it did before the first Store.
    EXPECT_EQ(file.Lookup("proxypass"), std::nullopt);
}

TEST_F(PasswordFileTest, DamageIsAnErrorAndAStoreStartsAfresh)
{
    const fs::path passwords = root_ / "config/quorvane/passwords";
    const fs::path key = root_ / "data/quorvane/password.key";
    struct Case
    {
        const char *what;
        std::function<void()> damage;
    } cases[] = {
        {"one bit changed",
         [&] {
             std::string bytes = readFile(passwords);
             // Flips the lowest bit of the middle byte, the smallest damage possible; the length
             // stays the same, so only a check of the contents can notice it.
             bytes[bytes.size() / 2] ^= 1;
             // The temporary stream closes at the end of the statement, so the damaged bytes are
             // on disk before the next lookup.
             std::ofstream(passwords, std::ios::binary) << bytes;
         }},
        {"cut short", [&] { fs::resize_file(passwords, 20); }},
        {"too large", [&] { fs::resize_file(passwords, TPasswordFile::MaxFileSize + 1); }},
        {"another key", [&] { std::ofstream(key, std::ios::binary) << std::string(32, 'k'); }},
        {"key cut short", [&] { fs::resize_file(key, 31); }},
    };
    for (const Case &c : cases) {
        TPasswordFile file = store();
        file.Store("password", "kept");
        c.damage();
        // Damage must differ from "no such password", which is nullopt; otherwise the loss would
        // go unnoticed.
        EXPECT_THROW(file.Lookup("password"), EPasswordStoreError) << c.what;
        // The case that cuts the key to 31 bytes skips this part. The foreign key has 32 bytes and
        // is used like a good one.
        if (fs::file_size(key) == 32) {
            file.Store("proxypass", "new");
            EXPECT_EQ(file.Lookup("proxypass"), "new") << c.what;
            // The new file holds only the new entry; what could not be decrypted is given up.
            EXPECT_EQ(file.Lookup("password"), std::nullopt) << c.what;
        }
        // Both folders go, so that the next case starts with a new file and a new key.
        fs::remove_all(root_ / "config");
        fs::remove_all(root_ / "data");
    }
    // The length 3 keeps the null inside the string. The folders were just removed, so the error
    // comes from the password itself and not from earlier damage.
    EXPECT_THROW(store().Store("password", std::string("a\0b", 3)), EPasswordStoreError);
}

TEST(KeyringPasswords, StoresLooksUpAndRemoves)
{
    // Only a keyring of the test's own: the user's real one is never touched.
    if (!std::getenv("QV_PRIVATE_KEYRING"))
        GTEST_SKIP() << "runs under tools/with-keyring";
    TKeyringPasswords keyring;
    ASSERT_TRUE(keyring.Answers());
    // Clears what an earlier run may have left; removing an entry that does not exist must not
    // throw.
    keyring.Remove("password");
    EXPECT_EQ(keyring.Lookup("password"), std::nullopt);
    keyring.Store("password", "p&ss w\xc3\xb6rd");
    keyring.Store("proxypass", "proxy");
    // A new object finds the value, so it lives in the keyring and not in the object that stored
    // it.
    EXPECT_EQ(TKeyringPasswords().Lookup("password"), "p&ss w\xc3\xb6rd");
    EXPECT_EQ(TKeyringPasswords().Lookup("proxypass"), "proxy");
    // The desktop's own client finds the password in the keyring.
    const streams_test::ScratchFolder folder;
    // The entry is found by its attribute "setting", whose value is the name given to Store;
    // renaming that attribute would break this lookup.
    EXPECT_EQ(streams_test::RunProgram({"secret-tool", "lookup", "setting", "proxypass"}, folder),
              "proxy");
    keyring.Remove("password");
    EXPECT_EQ(keyring.Lookup("password"), std::nullopt);
    EXPECT_EQ(keyring.Lookup("proxypass"), "proxy");
    keyring.Remove("proxypass");
}

} // namespace
