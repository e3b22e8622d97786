/*
 * Exercises replacing, creating and copying files in a real scratch folder, so permissions, links,
 * pipes and renames behave as the operating system makes them. The fixture gives each test an
 * empty folder and deletes it afterwards; many tests count its entries to show that no temporary
 * file stays behind. Tests of interrupted writes fork a child that holds an uncommitted SafeFile,
 * so that killing it leaves the temporary file without any destructor running.
 */
#include "platform/SafeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SafeFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the string must be writable and folder_ can
        // be taken from it only after the call.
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

    // Counts hidden entries too, so a leftover temporary file whose name starts with a dot shows
    // up; a subfolder counts as one, whatever it holds.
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
        // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed
        // stat leaves the zeroed structure, hence 0.
        return status.st_mode & 07777;
    }

    fs::path folder_;
};

TEST_F(SafeFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    // Longer than the new text, so that overwriting in place without truncation would leave a tail
    // for the comparison to catch.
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

    // This name is new, so there is no mode to keep and the argument decides.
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
        // A rename works only within one file system, which a temporary file beside its target
        // stays in.
        EXPECT_EQ(fs::path(file.TempName()).parent_path(), folder_);
        EXPECT_EQ(contents(path("data")), "original");
    }
    EXPECT_EQ(contents(path("data")), "original");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, FailedRenameKeepsTheOldFileAndRemovesTheTemporaryFile)
{
    // A non-empty folder that takes the name while the file is written cannot be replaced.
    SafeFile file(path("busy"));
    file.Write("new");
    fs::create_directory(path("busy"));
    create(path("busy/inside"), "kept");
    try {
        file.Commit();
        FAIL() << "replacing a folder succeeded";
    } catch (const std::system_error &error) {
        EXPECT_NE(std::string(error.what()).find(path("busy")), std::string::npos);
    }
    EXPECT_EQ(contents(path("busy/inside")), "kept");
    // Counted while the SafeFile still lives, so the failed Commit and not the destructor must
    // have removed the temporary file. The one entry is the folder that took the name.
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, FoldersPipesAndDevicesAreNeverReplaced)
{
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    for (const std::string &name : {path("folder"), path("pipe"), std::string("/dev/null")}) {
        struct stat before
        {
        };
        ASSERT_EQ(::stat(name.c_str(), &before), 0);
        EXPECT_THROW(WriteFileSafely(name, "x"), std::system_error) << name;
        struct stat after
        {
        };
        ASSERT_EQ(::stat(name.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
        // A file renamed over the name would bring another inode, even if its mode happened to
        // match.
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
    }
    EXPECT_EQ(entryCount(), 2u);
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
    // Renaming over the link's own name would turn it into a regular file and leave the old text
    // in the target; these two checks rule out both.
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(contents(path("target")), "new");
}

// Starts a writer in a process of its own: it makes its temporary file, writes into it and
// waits; it commits once told, or is killed before it can.
class WriterProcess
{
public:
    // Two pipes carry one byte each: ready reports that the temporary file is written, go_ orders
    // the commit. The constructor returns only after the first byte, so a test can count entries
    // at once without racing the child.
    explicit WriterProcess(const std::string &fileName)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(go_) != 0)
            throw std::runtime_error("pipe failed");
        // A failed fork is caught further down: with no child and the parent's write end closed,
        // the read meets end of file and started is false.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go_[1]);
            SafeFile file(fileName);
            file.Write("whole");
            char byte = 0;
            // A read of 0 bytes means that the parent closed its end without asking for a commit.
            // _exit ends the child without running destructors or the test framework's exit
            // handlers, which are the parent's business.
            if (::write(ready[1], "r", 1) != 1 || ::read(go_[0], &byte, 1) != 1)
                ::_exit(2);
            file.Commit();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go_[0]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!started)
            throw std::runtime_error("the writer did not start");
    }

    ~WriterProcess()
    {
        // Kill and Commit both reset pid_ to -1 once the child is reaped. Passing that -1 to kill
        // would signal every process the user may reach.
        if (pid_ > 0)
            Kill();
        ::close(go_[1]);
    }

    // Waiting after the signal makes sure that the child is gone and its descriptors are closed
    // before the test goes on.
    void Kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Gives the child's exit code: 0 after a commit, 2 when a pipe failed it, and -1 when it did
    // not exit normally.
    int Commit()
    {
        int status = 0;
        const bool ended = ::write(go_[1], "g", 1) == 1 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int go_[2] = {-1, -1};
};

TEST_F(SafeFileTest, TheNextWriteRemovesTheTemporaryFilesOfKilledWritersOnly)
{
    WriterProcess killed(path("killed"));
    killed.Kill();
    ASSERT_EQ(entryCount(), 1u);
    WriterProcess live(path("live"));
    EXPECT_EQ(entryCount(), 1u) << "the live writer's start removed the killed one's file";
    // Neither name ends in .qvtmp, so both must survive, although the second otherwise has the
    // same shape as the fresh file below.
    create(path(".notes.swp"), "another program's");
    create(path(".list.txt.a1B2c3"), "another program's");
    // Left this moment: a killed writer's file goes at once, however young.
    create(path(".fresh.a1B2c3.qvtmp"), "just left");
    ASSERT_EQ(entryCount(), 4u);

    // Four entries before and after: the fresh leftover goes and "other" arrives.
    WriteFileSafely(path("other"), "new");
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(folder_))
        left.push_back(entry.path().filename().string());
    // Folder order is unspecified. Sorted, the dot names come first, and ".list" precedes ".live"
    // because s comes before v.
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0], ".list.txt.a1B2c3");
    EXPECT_EQ(left[1].rfind(".live.", 0), 0u) << "a live writer keeps its temporary file";
    EXPECT_EQ(left[2], ".notes.swp");
    EXPECT_EQ(left[3], "other");
    EXPECT_EQ(live.Commit(), 0);
    EXPECT_EQ(contents(path("live")), "whole");
}

TEST_F(SafeFileTest, ManyKilledWritersLeaveNoMoreThanTheRunningOnes)
{
    for (int i = 0; i < 20; ++i)
        WriterProcess(path("backup.cab")).Kill();
    WriterProcess live(path("backup.cab"));
    WriterProcess other(path("backup.cab"));
    // Both running writers aim at one name yet hold a temporary file each; after both commits a
    // single file remains.
    EXPECT_EQ(entryCount(), 2u) << "each new writer removed the killed ones' files";
    EXPECT_EQ(live.Commit(), 0);
    EXPECT_EQ(other.Commit(), 0);
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeFileTest, CreatingMakesAWholeFileOrNoneAndNeverReplaces)
{
    EXPECT_TRUE(CreateFileSafely(path("new"), "first", 0600));
    EXPECT_EQ(contents(path("new")), "first");
    EXPECT_EQ(modeOf(path("new")), 0600u);
    EXPECT_FALSE(CreateFileSafely(path("new"), "second"));
    EXPECT_EQ(contents(path("new")), "first");
    EXPECT_EQ(entryCount(), 1u);

    // Killed before its commit, a create leaves no name taken: the next one succeeds.
    WriterProcess(path("key")).Kill();
    EXPECT_FALSE(fs::exists(path("key")));
    EXPECT_TRUE(CreateFileSafely(path("key"), "made"));
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(SafeFileTest, CopyReplacesTheTargetWithTheSourceAndItsPermissions)
{
    // Large enough that a copy ending after one ordinary buffer would fail the comparison.
    create(path("source"), std::string(200000, 's'));
    fs::permissions(path("source"), fs::perms(0640));
    create(path("target"), "old");
    CopyFileSafely(path("source"), path("target"));
    EXPECT_EQ(contents(path("target")), std::string(200000, 's'));
    EXPECT_EQ(modeOf(path("target")), 0640u);
    EXPECT_THROW(CopyFileSafely(path("missing"), path("target")), std::system_error);
    EXPECT_EQ(contents(path("target")), std::string(200000, 's'));
    EXPECT_EQ(entryCount(), 2u);
}

} // namespace
