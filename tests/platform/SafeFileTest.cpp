#include "platform/SafeFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class SafeFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qvsafeXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string &name) const { return (folder_ / name).string(); }

    static std::string contents(const std::string &fileName)
    {
        std::ifstream file(fileName, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static void create(const std::string &fileName, const std::string &text)
    {
        std::ofstream(fileName, std::ios::binary) << text;
    }

    size_t entryCount() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    static mode_t modeOf(const std::string &fileName)
    {
        struct stat status
        {
        };
        ::stat(fileName.c_str(), &status);
        return status.st_mode & 07777;
    }

    fs::path folder_;
};

TEST_F(SafeFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    create(path("list.txt"), "old content that is longer than the new one");
    WriteFileSafely(path("list.txt"), "new");
    EXPECT_EQ(contents(path("list.txt")), "new");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, KeepsTheOldPermissionsUnlessToldOtherwise)
{
    create(path("kept"), "x");
    fs::permissions(path("kept"), fs::perms(0640));
    WriteFileSafely(path("kept"), "y");
    EXPECT_EQ(modeOf(path("kept")), 0640u);

    WriteFileSafely(path("private"), "secret", 0600);
    EXPECT_EQ(modeOf(path("private")), 0600u);
}

TEST_F(SafeFileTest, OldFileSurvivesUntilCommitAndTheTemporaryFileGoesWithTheObject)
{
    create(path("data"), "original");
    {
        SafeFile file(path("data"));
        file.Write("half of the new");
        EXPECT_TRUE(fs::exists(file.TempName()));
        EXPECT_EQ(fs::path(file.TempName()).parent_path(), folder_);
        EXPECT_EQ(contents(path("data")), "original");
    }
    EXPECT_EQ(contents(path("data")), "original");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, FailedRenameKeepsTheOldFileAndRemovesTheTemporaryFile)
{
    // A non-empty folder of that name cannot be replaced by a file.
    fs::create_directory(path("busy"));
    create(path("busy/inside"), "kept");
    SafeFile file(path("busy"));
    file.Write("new");
    try {
        file.Commit();
        FAIL() << "replacing a folder succeeded";
    } catch (const std::system_error &error) {
        EXPECT_NE(std::string(error.what()).find(path("busy")), std::string::npos);
    }
    EXPECT_EQ(contents(path("busy/inside")), "kept");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, MissingFolderGivesAnErrorNamingTheFile)
{
    try {
        WriteFileSafely(path("no/such/folder/file"), "x");
        FAIL() << "wrote into a missing folder";
    } catch (const std::system_error &error) {
        EXPECT_NE(std::string(error.what()).find("no/such/folder/file"), std::string::npos);
    }
}

TEST_F(SafeFileTest, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    create(path("target"), "old");
    fs::create_symlink(path("target"), path("link"));
    WriteFileSafely(path("link"), "new");
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(contents(path("target")), "new");
}

} // namespace
