/*
 * Checks that a settings lock admits one holder at a time, creates its folder for the owner alone
 * and leaves no file in it. The fixture supplies a scratch root for each test, and the lock's
 * lifetime is controlled by block scopes.
 */
#include "platform/SettingsLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SettingsLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qvlockXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(SettingsLockTest, OneHolderAtATimeInAPrivateFolderThatKeepsNothing)
{
    // Neither level exists yet, so the lock has to create the parent as well.
    const fs::path folder = root_ / "config/quorvane";
    {
        const TSettingsLock first(folder.string());
        EXPECT_TRUE(first.Held());
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        // Another start opens the folder afresh, as another process would.
        const TSettingsLock second(folder.string());
        EXPECT_FALSE(second.Held());
    }
    const TSettingsLock again(folder.string());
    EXPECT_TRUE(again.Held()) << "the lock goes with its holder";
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SettingsLockTest, AFileInPlaceOfTheFolderIsAClearError)
{
    std::ofstream(root_ / "taken") << "a file";
    EXPECT_THROW(TSettingsLock((root_ / "taken").string()), std::runtime_error);
    // Here the file stands where a parent folder should be, so creating the folder fails one level
    // higher.
    EXPECT_THROW(TSettingsLock((root_ / "taken/quorvane").string()), std::runtime_error);
}

} // namespace
