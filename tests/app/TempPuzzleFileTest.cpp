/*
 * Checks where a temporary puzzle file is made, how it is named, who may read it, what writing
 * does and when it goes away. TMPDIR belongs to the whole process, so a guard object points it at
 * a folder inside the test's home and puts it back. The guard is made before the files and
 * therefore outlives them.
 */
#include "app/TempPuzzleFile.h"

#include "tests/support/AppTestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using app_test::ReadFile;
using app_test::TempHome;

/// Points TMPDIR at a folder of the test's own while it lives.
class TempFolder
{
public:
    explicit TempFolder(const fs::path &folder)
    {
        fs::create_directories(folder);
        const char *old = std::getenv("TMPDIR");
        // Copied at once, since the pointer from getenv may not survive the setenv below. A null
        // pointer must not reach std::string.
        old_ = old ? old : "";
        hadOld_ = old != nullptr;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolder()
    {
        if (hadOld_)
            ::setenv("TMPDIR", old_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::string old_;
    // Tells an unset TMPDIR from one set to an empty text, as old_ is empty in both cases.
    bool hadOld_ = false;
};

TEST(TempPuzzleFileTest, NewPrivateFileUnderAnUnguessableNameGoneAfterwards)
{
    TempHome home;
    const TempFolder folder(home.Path("tmp"));
    std::set<std::string> names;
    std::string kept;
    {
        TTempPuzzleFile first("qvn_tem_", ".qvn");
        TTempPuzzleFile second("qvn_tem_", ".qvn");
        for (const TTempPuzzleFile *file : {&first, &second}) {
            const fs::path name = file->Name();
            names.insert(name.string());
            EXPECT_EQ(name.parent_path(), home.Path("tmp"));
            EXPECT_EQ(name.extension(), ".qvn");
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(name.filename().string().rfind("qvn_tem_", 0), 0u);
            struct stat status
            {
            };
            // lstat describes a link itself rather than its target, so a link under this name
            // would fail the next check.
            ASSERT_EQ(::lstat(name.c_str(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by its user alone";
        }
        first.Write("longer content first");
        // The shorter text must replace the longer one; without truncation the file would read
        // "puzzle content first".
        first.Write("puzzle");
        EXPECT_EQ(ReadFile(first.Name()), "puzzle");
        kept = first.Name();
    }
    EXPECT_EQ(names.size(), 2u) << "each file gets a name of its own";
    EXPECT_FALSE(fs::exists(kept));
    // Covers the second file too, whose name was not kept.
    EXPECT_TRUE(fs::is_empty(home.Path("tmp")));
}

TEST(TempPuzzleFileTest, APlantedLinkIsNeverFollowed)
{
    TempHome home;
    const TempFolder folder(home.Path("tmp"));
    const fs::path target = home.Write("home/precious.qvn", "keep me");
    // Someone plants links under every name the old fixed naming would have used.
    fs::create_symlink(target, home.Path("tmp/qvn_tem_Default.qvn"));
    {
        TTempPuzzleFile file("qvn_tem_", ".qvn");
        EXPECT_NE(file.Name(), home.Path("tmp/qvn_tem_Default.qvn").string());
        file.Write("replacement");
    }
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_TRUE(fs::is_symlink(home.Path("tmp/qvn_tem_Default.qvn")));
}

TEST(TempPuzzleFileTest, WithoutItsFolderTheSystemTemporaryFolderServes)
{
    TempHome home;
    const TempFolder folder(home.Path("tmp/missing/below"));
    // The guard's constructor creates the folder, so it can be removed only afterwards.
    fs::remove_all(home.Path("tmp/missing"));
    // TMPDIR names no folder now: the system's temporary folder serves instead.
    TTempPuzzleFile file("qvn", ".ctm");
    EXPECT_EQ(fs::path(file.Name()).parent_path(), "/tmp");
}

} // namespace
