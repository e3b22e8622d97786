/*
 * Exercises helpers for files, special folders, registry values, addresses and window placement,
 * with the home folder and registry redirected into a scratch folder. The fixture saves the
 * environment before changing it and puts it back after each test. Tests that touch the registry
 * often close or unload it between steps, so a later step has to find what an earlier one stored.
 * Address tests replace the opener and the question with recorders that restore their predecessors
 * when they go out of scope. The copy and move tests build on the same fixture and add a source
 * and a target folder.
 */
#include "common/OSProcs.h"

#include "ScratchFolder.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using streams_test::ReadWholeFile;
using streams_test::RunProgram;
using streams_test::ScratchFolder;

/// A scratch folder that stands in for the home folder, the XDG folders, the temporary folder
/// and both registry hives.
class OSProcsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old values are read before the first change below. A variable that was not set is
        // kept as nullopt, which differs from one set to empty text, so that TearDown can unset it
        // again.
        for (const char *name : Variables) {
            const char *value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", scratch_.File("home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_DATA_DIRS");
        // The temporary folder must exist before a test creates a file in it, as TMPDIR is merely
        // a name.
        fs::create_directories(scratch_.File("tmp"));
        ::setenv("TMPDIR", scratch_.File("tmp").c_str(), 1);
        // Both hives get separate folders inside the scratch folder, so a test can fill one and
        // find the other empty.
        SetRegistryFolder(HKEY_CURRENT_USER, scratch_.File("user"));
        SetRegistryFolder(HKEY_LOCAL_MACHINE, scratch_.File("machine"));
    }
    void TearDown() override
    {
        // The hives are unloaded while the scratch folder still exists: members of the fixture are
        // destroyed after TearDown has returned.
        UnloadRegistryHives();
        for (const auto &[name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    std::string home() const { return scratch_.File("home"); }

    ScratchFolder scratch_;
    static constexpr const char *Variables[] = {
        "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS", "TMPDIR"};
    // Name and former value of each variable in Variables, in that order; nullopt stands for a
    // variable that was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OSProcsTest, TemporaryFilesAreNewEmptyAndPrivate)
{
    const std::string first = MakeTempFileName();
    const std::string second = MakeTempFileName();
    EXPECT_NE(first, second);
    // Both files still exist here, so the second name had to avoid the first.
    for (const std::string &name : {first, second}) {
        EXPECT_EQ(fs::path(name).parent_path(), fs::path(scratch_.File("tmp")));
        EXPECT_EQ(fs::path(name).filename().string().substr(0, 3), "qvn");
        EXPECT_EQ(fs::file_size(name), 0u);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(name.c_str(), &status), 0);
        // The mask leaves the permission bits and drops the file type. 0600 lets the owner read
        // and write, and gives group and others nothing.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST_F(OSProcsTest, SpecialFoldersAreTheXdgFolders)
{
    fs::create_directories(home() + "/.config");
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before the first folder is asked for.
    std::ofstream(home() + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                      << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    // Codes 0 and 4 follow the two entries written above, one with $HOME expanded and one
    // absolute. Code 2 has no entry there and falls back to Templates in the home folder. Each
    // expected path ends in a slash, which callers can rely on when they append a file name.
    const std::vector<std::pair<int, std::string>> folders = {
        {0, home() + "/Schreibtisch/"},
        {1, home() + "/.local/share/"},
        {2, home() + "/Templates/"},
        {3, home() + "/.local/share/applications/"},
        {4, "/srv/docs/"},
        {6, home() + "/.config/autostart/"},
        {9, home() + "/.local/share/applications/"},
        {10, home() + "/.local/share/fonts/"},
        {13, home() + "/.cache/"},
        {16, "/etc/xdg/autostart/"},
        {17, "/usr/local/share/applications/"},
        {19, "/opt/"},
        {20, scratch_.File("tmp") + "/"},
    };
    for (const auto &[code, folder] : folders)
        EXPECT_EQ(GetSpecialFolder(code), folder) << "code " << code;

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // The loop above got the folder under the home folder for the same code, so the variable is
    // read at each call and not remembered.
    EXPECT_EQ(GetSpecialFolder(1), "/data/home/");
    // These codes have no folder and must raise the error; -1 and 23 lie just outside the range 0
    // to 22 that the other codes come from.
    for (int code : {5, 7, 8, 11, 12, 14, 15, 21, 22, -1, 23}) {
        try {
            GetSpecialFolder(code);
            // Reached when the call returned normally. It records a failure without leaving the
            // loop, so the remaining codes are still tried.
            ADD_FAILURE() << "code " << code << " gave a folder";
        } catch (const EQvError &error) {
            EXPECT_STREQ(error.what(), ".GetSpecialFolder: Error on ShGetSpecialFolderPath");
        }
    }
}

TEST_F(OSProcsTest, ProgramFilesFolderComesFromTheMachineHiveWhenSet)
{
    {
        // The block ends the life of this registry object, and with it the open key, before the
        // folder is looked up.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true));
        reg.WriteString("ProgramFilesDir", "/usr/local/lib");
    }
    // Without the value the same code gives /opt/, as the folder table of the previous test
    // expects; the slash at the end is added to the stored text.
    EXPECT_EQ(GetSpecialFolder(19), "/usr/local/lib/");
}

TEST_F(OSProcsTest, MemoryFiguresStopAtTheLargestSigned32BitNumber)
{
    // 3 << 30 is 3221225472, more than a signed 32-bit number holds, so the figure stops at
    // 2147483647 and does not turn negative. 512 << 20 is 536870912 and passes unchanged.
    EXPECT_EQ(MemoryFigure(3ull << 30), 2147483647);
    EXPECT_EQ(MemoryFigure(0xFFFFFFFFull), 2147483647);
    EXPECT_EQ(MemoryFigure(2147483647), 2147483647);
    EXPECT_EQ(MemoryFigure(512ull << 20), 512 << 20);
    EXPECT_GT(TotalPhysicalMemory(), 0);
    EXPECT_GT(AvailablePhysicalMemory(), 0);
    EXPECT_LE(AvailablePhysicalMemory(), TotalPhysicalMemory());
}

TEST_F(OSProcsTest, ReadRegIntegerRepairsMissingAndMistypedValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
    // A missing value yields the default and is also written to the key as an integer, which the
    // next line sees by its type.
    EXPECT_EQ(ReadRegInteger(reg, "No URLs", 0), 0);
    EXPECT_EQ(reg.GetDataType("No URLs"), rdInteger);
    reg.WriteInteger("No URLs", 1);
    EXPECT_EQ(ReadRegInteger(reg, "No URLs", 0), 1);
    reg.WriteString("Shown hints", "garbage");
    // A value of the wrong type counts as missing: the text is replaced by 1024 and not converted.
    EXPECT_EQ(ReadRegInteger(reg, "Shown hints", 1024), 1024);
    EXPECT_EQ(reg.ReadInteger("Shown hints"), 1024);
    reg.CloseKey();

    // With the key open for reading, a good value is still returned and the default 5 ignored. A
    // missing value cannot be repaired there, so the call throws instead of returning the default.
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProductKey()));
    EXPECT_EQ(ReadRegInteger(reg, "Shown hints", 5), 1024);
    EXPECT_THROW(ReadRegInteger(reg, "Missing", 5), ERegistryException);
}

TEST_F(OSProcsTest, CanWriteLocalMachineLeavesNoTraceAndIsAskedOnce)
{
    // The answer is kept for the process: the child starts the test program afresh, not as a
    // copy of this process, which an earlier test may already have asked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child points the machine hive below a plain file, where no folder can be made, so the
    // first answer is no. It then moves the hive to a usable place and asks again. Exit code 0
    // needs no both times, which shows that the first answer is kept.
    EXPECT_EXIT(
        {
            const std::string blocker = scratch_.Write("blocker", "a file, not a folder");
            SetRegistryFolder(HKEY_LOCAL_MACHINE, blocker + "/machine");
            const bool first = CanWriteLocalMachine();
            SetRegistryFolder(HKEY_LOCAL_MACHINE, scratch_.File("machine"));
            std::exit(!first && !CanWriteLocalMachine() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    // The child's answer and hive folder do not reach this process, so the question is asked here
    // with a writable folder.
    EXPECT_TRUE(CanWriteLocalMachine());
    EXPECT_FALSE(fs::exists(RegistryFileName(HKEY_LOCAL_MACHINE)));
    // Nor does the answer leave the machine's settings changed for a later write.
    FlushRegistry();
    EXPECT_FALSE(fs::exists(RegistryFileName(HKEY_LOCAL_MACHINE)));
    EXPECT_TRUE(CanWriteLocalMachine());
}

TEST_F(OSProcsTest, ForceDeleteFileDeletesReadOnlyFilesButNoFolders)
{
    const std::string file = scratch_.Write("read-only.lst", "x");
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(ForceDeleteFile(file));
    EXPECT_FALSE(fs::exists(file));
    // The file is already gone, and deleting a missing file reports failure.
    EXPECT_FALSE(ForceDeleteFile(file));
    fs::create_directory(scratch_.File("folder"));
    EXPECT_FALSE(ForceDeleteFile(scratch_.File("folder")));
    EXPECT_TRUE(fs::exists(scratch_.File("folder")));
}

/// Records what OpenUrl hands to the desktop.
class OpenedUrls
{
public:
    // Setting the opener returns the one in force before, which the destructor puts back.
    // Recorders that overlap must therefore end in the reverse order of their creation. The lambda
    // holds the address of this object, so the object has to stay where it was built.
    OpenedUrls()
        : previous_(SetUrlOpener([this](const std::string &url) { opened_.push_back(url); }))
    {
    }
    ~OpenedUrls() { SetUrlOpener(previous_); }
    const std::vector<std::string> &Opened() const { return opened_; }

private:
    // Declared before previous_, so the list is already constructed when the new opener is
    // installed.
    std::vector<std::string> opened_;
    UrlOpener previous_;
};

/// The user at the question whether an address that is no web address opens: answers as told
/// and records what was asked about.
class AskedUrls
{
public:
    // Works like OpenedUrls for the question: it replaces the current one and restores it at the
    // end. The answer is copied into the lambda and stays the same for the life of the object.
    explicit AskedUrls(bool agree)
        : previous_(SetUrlQuestion([this, agree](const std::string &address) {
              asked_.push_back(address);
              return agree;
          }))
    {
    }
    ~AskedUrls() { SetUrlQuestion(previous_); }
    const std::vector<std::string> &Asked() const { return asked_; }

private:
    std::vector<std::string> asked_;
    UrlQuestion previous_;
};

// An address as passed to OpenUrl, and the form in which it reaches the opener or the question.
struct UrlCase
{
    std::string given;
    std::string opened;
};

TEST_F(OSProcsTest, WebAddressesOpenAtOnceWithTheirMarker)
{
    const std::vector<UrlCase> cases = {
        {"www.example.com", "http://www.example.com/?QV"},
        {"example.com", "http://example.com/?QV"},
        {"http://example.com", "http://example.com/?QV"},
        {"HTTPS://example.com", "HTTPS://example.com/?QV"},
        {"http://example.com/", "http://example.com/"},
        {"http://example.com/clues/today", "http://example.com/clues/today"},
        {"example.com?q=word", "http://example.com?q=word"},
        {"https://example.com/search?q=%s", "https://example.com/search?q=%s"},
        {"mailto:setter@example.com", "mailto:setter@example.com"},
        {"MAILTO:setter@example.com?subject=Grid", "MAILTO:setter@example.com?subject=Grid"},
    };
    ScriptedMessageBoxes user;
    // A question asked by mistake would be declined and recorded, so it would show both in the
    // missing address and in the check after the loop.
    AskedUrls question(false);
    for (const UrlCase &c : cases) {
        // A new recorder for each case, so the list compared below holds this case alone.
        OpenedUrls urls;
        OpenUrl(c.given);
        EXPECT_EQ(urls.Opened(), std::vector<std::string>{c.opened}) << c.given;
    }
    EXPECT_TRUE(question.Asked().empty());
    EXPECT_TRUE(user.ShownBoxes().empty());
}

TEST_F(OSProcsTest, OtherAddressesOpenOnlyWhenTheUserAgrees)
{
    const std::vector<UrlCase> cases = {
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"ftp://example.com", "ftp://example.com/?QV"},
        {"/usr/bin/xterm", "/usr/bin/xterm"},
        {"./clues.html", "./clues.html"},
        {"\\\\server\\share\\run.exe", "\\\\server\\share\\run.exe"},
    };
    ScriptedMessageBoxes user;
    for (const UrlCase &c : cases) {
        {
            AskedUrls declined(false);
            OpenedUrls urls;
            OpenUrl(c.given);
            EXPECT_TRUE(urls.Opened().empty()) << c.given;
            // The user is asked about the final form of the address, marker included, and so sees
            // what would be opened.
            EXPECT_EQ(declined.Asked(), std::vector<std::string>{c.opened}) << c.given;
        }
        {
            // The declining question went out of scope with the block above, so the question that
            // was in force before is back, and nothing may open.
            OpenedUrls urls;
            OpenUrl(c.given);
            EXPECT_TRUE(urls.Opened().empty()) << "with no one to ask, " << c.given;
        }
        AskedUrls agreed(true);
        OpenedUrls urls;
        OpenUrl(c.given);
        EXPECT_EQ(urls.Opened(), std::vector<std::string>{c.opened}) << c.given;
    }
    EXPECT_TRUE(user.ShownBoxes().empty()) << "the program's question asks";
}

TEST_F(OSProcsTest, NoUrlsOpensNothing)
{
    ScriptedMessageBoxes user;
    AskedUrls question(true);
    OpenedUrls urls;
    NoUrls = true;
    OpenUrl("www.example.com");
    OpenUrl("/usr/bin/xterm");
    // The flag is global and has to be cleared for later tests. Clearing it before the last call
    // also makes the empty address prove by itself that it opens nothing.
    NoUrls = false;
    OpenUrl("");
    EXPECT_TRUE(urls.Opened().empty());
    EXPECT_TRUE(question.Asked().empty());
    EXPECT_TRUE(user.ShownBoxes().empty());
}

TEST(FitFormToWorkArea, MovesTheFormIntoTheAreaAtItsSize)
{
    const TRect area{0, 0, 1000, 800};
    struct Case
    {
        const char *what;
        TRect form;
        TRect fitted;
    };
    // The form is shifted and keeps its size. A form from 750 to 1050 is 50 past the right edge at
    // 1000 and moves to 700 to 1000. One that is 1200 wide cannot fit into 1000, so its left edge
    // goes to 0 and its right edge stays outside, at 1200; height is treated alike.
    const std::vector<Case> cases = {
        {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"50 past the right edge", {750, 100, 1050, 300}, {700, 100, 1000, 300}},
        {"past the bottom edge", {100, 700, 400, 900}, {100, 600, 400, 800}},
        {"left of the area", {-30, 100, 270, 300}, {0, 100, 300, 300}},
        {"above the area", {100, -10, 400, 190}, {100, 0, 400, 200}},
        {"wider than the area", {300, 100, 1500, 300}, {0, 100, 1200, 300}},
        {"taller than the area", {100, 50, 400, 950}, {100, 0, 400, 900}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitFormToWorkArea(c.form, area), c.fitted) << c.what;
    // The area need not start at 0: the left edge moves from 1900 to 1920, and the right edge by
    // the same 20 from 2100 to 2120, well inside the area.
    EXPECT_EQ(FitFormToWorkArea({1900, 10, 2100, 110}, {1920, 0, 3840, 1080}),
              (TRect{1920, 10, 2120, 110}));
}

TEST_F(OSProcsTest, FileExistsNoPromptIsAPlainTest)
{
    const std::string file = scratch_.Write("list.lst", "x");
    // The second argument must not change the result, so both values are tried on a file, a
    // missing name and a folder; the folder does not count as a file.
    for (bool answer : {false, true}) {
        EXPECT_TRUE(FileExistsNoPrompt(file, answer));
        EXPECT_FALSE(FileExistsNoPrompt(scratch_.File("missing.lst"), answer));
        EXPECT_FALSE(FileExistsNoPrompt(scratch_.File("tmp"), answer));
    }
}

class CopyOrMoveTest : public OSProcsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because it saves the environment and redirects the hives; its
        // TearDown is inherited and undoes that for these tests as well.
        OSProcsTest::SetUp();
        fs::create_directories(scratch_.File("from"));
        fs::create_directories(scratch_.File("to"));
    }
    std::string from(const std::string &name) const { return scratch_.File("from/" + name); }
    std::string to(const std::string &name) const { return scratch_.File("to/" + name); }
    std::string md5(const std::string &fileName) const
    {
        // md5sum prints the digest first, as 32 hexadecimal digits, followed by the file name.
        return RunProgram({"md5sum", fileName}, scratch_).substr(0, 32);
    }
};

TEST_F(CopyOrMoveTest, CopiesMatchingFilesOnly)
{
    const std::string words = "/usr/share/dict/british-english";
    fs::copy_file(words, from("british.lst"));
    scratch_.Write("from/B.LST", "upper-case extension");
    scratch_.Write("from/.hidden.lst", "hidden");
    scratch_.Write("from/notes.txt", "other");
    fs::create_directory(from("folder.lst"));

    // The last two arguments choose moving over copying and keeping existing target files over
    // replacing them. The pattern ignores letter case, so B.LST matches *.lst, while hidden files
    // and folders are passed over.
    EXPECT_TRUE(CopyOrMoveFiles(from("*.lst"), scratch_.File("to") + "/", false, false));
    EXPECT_EQ(md5(to("british.lst")), md5(words));
    EXPECT_EQ(ReadWholeFile(to("B.LST")), "upper-case extension");
    EXPECT_FALSE(fs::exists(to(".hidden.lst")));
    EXPECT_FALSE(fs::exists(to("notes.txt")));
    EXPECT_FALSE(fs::exists(to("folder.lst")));
    EXPECT_TRUE(fs::exists(from("british.lst")));

    // A pattern that matches nothing is a success, and the target folder may be given without its
    // closing slash.
    EXPECT_TRUE(CopyOrMoveFiles(from("*.none"), scratch_.File("to"), false, false));
    EXPECT_TRUE(CopyOrMoveFiles(from("*.*"), scratch_.File("to"), false, false));
    EXPECT_EQ(ReadWholeFile(to("notes.txt")), "other");
}

TEST_F(CopyOrMoveTest, ExistingFilesAreSkippedOrReplaced)
{
    scratch_.Write("from/a.qvt", "new");
    scratch_.Write("to/a.qvt", "user's own");
    EXPECT_TRUE(CopyOrMoveFiles(from("*.qvt"), scratch_.File("to/"), false, true));
    EXPECT_EQ(ReadWholeFile(to("a.qvt")), "user's own");
    // A move that finds the target taken and must keep it leaves the source where it is, so
    // neither text is lost.
    EXPECT_TRUE(CopyOrMoveFiles(from("*.qvt"), scratch_.File("to/"), true, true));
    EXPECT_EQ(ReadWholeFile(to("a.qvt")), "user's own");
    EXPECT_TRUE(fs::exists(from("a.qvt")));
    EXPECT_TRUE(CopyOrMoveFiles(from("*.qvt"), scratch_.File("to/"), false, false));
    EXPECT_EQ(ReadWholeFile(to("a.qvt")), "new");

    scratch_.Write("to/a.qvt", "older");
    // Moving with replacement overwrites the target and removes the source.
    EXPECT_TRUE(CopyOrMoveFiles(from("*.qvt"), scratch_.File("to/"), true, false));
    EXPECT_EQ(ReadWholeFile(to("a.qvt")), "new");
    EXPECT_FALSE(fs::exists(from("a.qvt")));
}

TEST_F(CopyOrMoveTest, StopsAtTheFirstFailure)
{
    for (const char *name : {"1.csv", "2.csv", "3.csv"})
        scratch_.Write(std::string("from/") + name, name);
    // A folder that holds a file cannot be replaced by the second file.
    fs::create_directory(to("2.csv"));
    scratch_.Write("to/2.csv/kept", "kept");
    // The files are taken in the order of their names: 1.csv arrives, 2.csv fails and 3.csv is
    // never tried. The copying round leaves the sources in place, so the moving round starts with
    // the same three files.
    for (bool move : {false, true}) {
        EXPECT_FALSE(CopyOrMoveFiles(from("*.csv"), scratch_.File("to/"), move, false));
        EXPECT_EQ(ReadWholeFile(to("1.csv")), "1.csv");
        EXPECT_EQ(ReadWholeFile(to("2.csv/kept")), "kept");
        EXPECT_FALSE(fs::exists(to("3.csv")));
        EXPECT_TRUE(fs::exists(from("2.csv")));
        EXPECT_TRUE(fs::exists(from("3.csv")));
    }
    // The two entries are 1.csv and the folder 2.csv; a partial or temporary file left by the
    // failed step would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.File("to")), {}), 2);
}

TEST_F(CopyOrMoveTest, MovesAcrossFileSystems)
{
    // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
    // change; afterwards pattern holds the real path.
    std::string pattern = "/dev/shm/qvmoveXXXXXX";
    if (!::mkdtemp(pattern.data()))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const fs::path other = pattern;
    std::ofstream(other / "w.lst") << "words";
    // A rename cannot cross file systems, so the words have to be copied and the source then
    // deleted. The results are stored first, and the folder, which lies outside the scratch
    // folder, is removed before they are checked.
    const bool moved =
        CopyOrMoveFiles((other / "*.lst").string(), scratch_.File("to"), true, false);
    const bool sourceLeft = fs::exists(other / "w.lst");
    fs::remove_all(other);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(sourceLeft);
    EXPECT_EQ(ReadWholeFile(to("w.lst")), "words");
}

TEST_F(OSProcsTest, FirstStartCopiesTheMachineWideSettings)
{
    // With no machine-wide settings there is nothing to copy, and the result says so.
    EXPECT_FALSE(CopyMachineSettingsToUser());
    {
        TRegistry machine(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(ProductKey(), true));
        machine.WriteString("Template Dir", "/opt/quorvane/Templates");
        machine.WriteInteger("Make backups", 1);
        // The name has no leading backslash, so the key is opened below the product key that is
        // already open.
        ASSERT_TRUE(machine.OpenKey("Dicts\\Web", true));
        machine.WriteString("Exe", "https://example.org/?q=%s");
    }
    // Unloading drops what is held in memory, so the copy has to work from the stored settings, as
    // in a new process.
    UnloadRegistryHives();
    EXPECT_TRUE(CopyMachineSettingsToUser());
    UnloadRegistryHives();
    {
        TRegistry user;
        ASSERT_TRUE(user.OpenKey(ProductKey(), false));
        EXPECT_EQ(user.ReadString("Template Dir"), "/opt/quorvane/Templates");
        EXPECT_EQ(user.ReadInteger("Make backups"), 1);
        EXPECT_TRUE(user.KeyExists("Dicts\\Web"));
        user.WriteInteger("Make backups", 0);
    }
    // Settings of the user's own now exist, so a second start copies nothing, and the 0 written
    // above is not overwritten by the machine's 1.
    EXPECT_FALSE(CopyMachineSettingsToUser());
    UnloadRegistryHives();
    TRegistry user;
    ASSERT_TRUE(user.OpenKey(ProductKey(), false));
    EXPECT_EQ(user.ReadInteger("Make backups"), 0);
}

} // namespace
