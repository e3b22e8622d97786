// The account and proxy passwords between sessions: kept by the keyring, by the user's password
// file when the user chose it, or for the session only; never in the settings file.
#include "app/Passwords.h"

#include "app/Settings.h"
#include "platform/PasswordFile.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

// A keyring that keeps its items in memory.
class FakeKeyring : public TPasswordStore
{
public:
    // A missing name gives nullopt, which stays distinct from a stored empty password.
    std::optional<std::string> Lookup(const std::string &name) override
    {
        const auto found = Items.find(name);
        return found == Items.end() ? std::nullopt : std::optional(found->second);
    }
    void Store(const std::string &name, const std::string &password) override
    {
        Items[name] = password;
    }
    void Remove(const std::string &name) override { Items.erase(name); }

    // Public, so that a test can empty the keyring or compare its whole content directly.
    std::map<std::string, std::string> Items;
};

class PasswordsTest : public testing::Test
{
protected:
    // Every read and write of a test goes through this one open key; if it cannot be opened, the
    // failed assertion keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(reg_.OpenKey("\\Software\\Quorvane\\8", true)); }

    TSettings read(const TPasswordStores &stores)
    {
        TSettings settings;
        settings.ProgramFolder = "/opt/qv";
        ReadSettings(reg_, settings);
        // ReadPasswords is handed no registry, only the settings that ReadSettings has just
        // filled, so it has to come second.
        ReadPasswords(settings, stores);
        return settings;
    }

    // The session ends: the settings are written as the program does at exit.
    void exit(const TSettings &settings, const TPasswordStores &stores)
    {
        WriteExitSettings(reg_, settings, "/p");
        WritePasswords(settings, stores);
        // settingsFile() reads the file itself, so the registry is flushed before a test looks
        // there.
        FlushRegistry();
    }

    // Takes the raw bytes, so a secret is found under whatever key it stands. A file that cannot
    // be opened gives an empty string, in which no secret is found either; a check for absence
    // therefore needs one for presence beside it.
    std::string settingsFile() const
    {
        std::ifstream in(RegistryFileName(HKEY_CURRENT_USER), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the registry and the password file and outlasts both.
    app_test::TempHome home_;
    TRegistry reg_{HKEY_CURRENT_USER};
    FakeKeyring keyring_;
    TPasswordFile file_ = TPasswordFile::ForCurrentUser();
};

TEST_F(PasswordsTest, TheAccountRoundTripsWithoutItsPasswordsInTheSettingsFile)
{
    struct Case
    {
        const char *what;
        bool keyring;
        bool keepInFile;
        bool kept;
    } cases[] = {
        {"keyring", true, false, true},
        {"password file", false, true, true},
        {"keyring, and a file chosen before", true, true, true},
        {"this session only", false, false, false},
    };
    for (const Case &c : cases) {
        // Only the keyring starts empty in each case. The registry and the password file carry
        // over: the file left by the second case is the one that the third, with a keyring, must
        // remove.
        keyring_.Items.clear();
        const TPasswordStores stores{c.keyring ? &keyring_ : nullptr, &file_};
        TSettings s = read(stores);
        s.UserName = "ann";
        s.Password = "p&ss=w\xf6rd";
        s.Domain = "puzzles.example";
        s.ProxyServer = "proxy.example";
        s.ProxyName = "pat";
        s.ProxyPass = "proxy-secret";
        s.KeepPasswordsInFile = c.keepInFile;
        exit(s, stores);

        const std::string written = settingsFile();
        EXPECT_NE(written.find("\"username\"=\"ann\""), std::string::npos) << c.what;
        // The last two needles are value names, so a password written in some encoded form would
        // be noticed too.
        for (const char *secret : {"p&ss", "proxy-secret", "password\"=", "proxypass\"="})
            EXPECT_EQ(written.find(secret), std::string::npos) << c.what << " " << secret;

        const TSettings again = read(stores);
        EXPECT_EQ(again.UserName, "ann") << c.what;
        EXPECT_EQ(again.Domain, "puzzles.example") << c.what;
        EXPECT_EQ(again.Password, c.kept ? s.Password : "") << c.what;
        EXPECT_EQ(again.ProxyPass, c.kept ? s.ProxyPass : "") << c.what;
        // A keyring makes the file needless; without one the file is there only when chosen.
        EXPECT_EQ(file_.Exists(), !c.keyring && c.keepInFile) << c.what;
        // The choice is read back from the file's existence: the third case sets it to true before
        // the exit and reads false afterwards.
        EXPECT_EQ(again.KeepPasswordsInFile, file_.Exists()) << c.what;
    }
}

TEST_F(PasswordsTest, APlainPasswordOfAnOlderVersionMovesToTheKeyring)
{
    reg_.WriteString("username", "ann");
    reg_.WriteString("password", "old plain");
    reg_.WriteString("proxyname", "pat");
    reg_.WriteString("proxypass", "old proxy");
    const TPasswordStores stores{&keyring_, &file_};
    TSettings s = read(stores);
    EXPECT_EQ(s.Password, "old plain");
    EXPECT_EQ(s.ProxyPass, "old proxy");
    exit(s, stores);
    for (const char *secret : {"old plain", "old proxy"})
        EXPECT_EQ(settingsFile().find(secret), std::string::npos) << secret;
    // Comparing the whole map also shows that nothing else, such as a user name, went into the
    // keyring.
    EXPECT_EQ(keyring_.Items, (std::map<std::string, std::string>{{"password", "old plain"},
                                                                  {"proxypass", "old proxy"}}));

    // A cleared account takes its password out of the keyring.
    s.UserName.clear();
    s.Password.clear();
    exit(s, stores);
    EXPECT_EQ(keyring_.Items.count("password"), 0u);
    EXPECT_EQ(read(stores).Password, "");
}

} // namespace
