/*
 * Exercises a registry that keeps each root key as a hive in memory, backed by a text file in the
 * .reg format. Writes through TRegistry change the shared hive and reach the file when the key is
 * closed or the registry is flushed. Many tests therefore put the writing object in its own block,
 * so that its destructor closes the key before the file is inspected or the hives are unloaded and
 * read again. The fixture points both hives at a temporary folder. Other tests give text straight
 * to the parser and check the line it blames, or import and copy whole keys.
 */
#include "platform/Registry.h"

#include "platform/RegFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The leading backslash makes the path absolute, so it opens the same key whichever key is open at
// the time.
const std::string Key = "\\Software\\Quorvane\\8";

// Reads in binary mode so that line ends and stray bytes are compared as stored. A file that does
// not exist gives an empty string rather than an error, so a check that some text is absent also
// passes before the first write.
std::string contents(const fs::path &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void create(const fs::path &fileName, const std::string &text)
{
    fs::create_directories(fileName.parent_path());
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // its text is complete before the registry reads it.
    std::ofstream(fileName, std::ios::binary) << text;
}

// Returns the permission bits without the file type. The structure starts zeroed, so a failed stat
// gives 0, which matches none of the expected modes.
mode_t modeOf(const fs::path &fileName)
{
    struct stat status
    {
    };
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

/// Both hives in a fresh temporary folder, with HOME and XDG_CONFIG_HOME pointing there too.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "qvregXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "home/.config").c_str(), 1);
        // The two folders are only named here, not created. The registry has to create them on its
        // first write, which lets a test check the permissions it gives them.
        SetRegistryFolder(HKEY_CURRENT_USER, (root_ / "user").string());
        SetRegistryFolder(HKEY_LOCAL_MACHINE, (root_ / "machine").string());
    }
    void TearDown() override
    {
        // Loaded hives belong to the process and not to the fixture, so they are dropped here;
        // otherwise the next test would start with this one's keys.
        UnloadRegistryHives();
        fs::remove_all(root_);
    }

    /// What a new process would see: every hive read again from its file.
    static void restart() { UnloadRegistryHives(); }

    fs::path userFile() const { return RegistryFileName(HKEY_CURRENT_USER); }
    fs::path machineFile() const { return RegistryFileName(HKEY_LOCAL_MACHINE); }

    fs::path root_;
};

TEST_F(RegistryTest, ValuesSurviveARestart)
{
    // Since 7 is odd, the first 256 steps of i * 7 pass through every byte value once, NUL
    // included. Any byte that the hex form failed to carry would show up in the comparison.
    const std::string binary = [] {
        std::string bytes;
        for (int i = 0; i < 300; ++i)
            bytes.push_back(static_cast<char>(i * 7));
        return bytes;
    }();
    // Each entry strains a different part of the text format: escaping, line breaks inside a
    // value, characters outside ASCII, and bytes that are not valid UTF-8 and must come back
    // unchanged. The empty name stands for the key's default value.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Plain", "Default"},
        {"Empty", ""},
        {"Quotes and backslashes", "C:\\Puzzles\\\"new\"\\"},
        {"Unicode", "Grüße, Ελληνικά, 漢字, 🧩"},
        {"Line breaks", "first\r\nsecond\ttab"},
        {"Not UTF-8", "caf\xE9 \xFF\x80"},
        {"", "the default value"},
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        for (const auto &[name, text] : strings)
            reg.WriteString(name, text);
        reg.WriteInteger("Negative", -2);
        reg.WriteInteger("Max", 2147483647);
        reg.WriteBinaryData("List Usage", binary);
        reg.WriteBinaryData("Nothing", "", 0);
        // Without a leading backslash the path is taken from the key now open, so this opens a key
        // below Key, and the next write goes there.
        ASSERT_TRUE(reg.OpenKey("Dicts\\Web Lookup", true));
        reg.WriteString("Exe", "https://example.org/?q=%s");
    }
    restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    for (const auto &[name, text] : strings)
        EXPECT_EQ(reg.ReadString(name), text) << "value \"" << name << "\"";
    EXPECT_EQ(reg.ReadInteger("Negative"), -2);
    EXPECT_EQ(reg.ReadInteger("Max"), 2147483647);
    EXPECT_EQ(reg.ReadBinaryData("List Usage"), binary);
    // A value with no data is still a value: its size is 0, whereas a missing value reports -1.
    EXPECT_EQ(reg.GetDataSize("Nothing"), 0);
    EXPECT_EQ(reg.GetDataType("Nothing"), rdBinary);
    ASSERT_TRUE(reg.OpenKey("Dicts\\Web Lookup", false));
    EXPECT_EQ(reg.ReadString("Exe"), "https://example.org/?q=%s");
}

TEST_F(RegistryTest, AStringEndsAtItsFirstNulBeforeAndAfterARestart)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        // The explicit length of 9 carries the NUL and the text after it into the string; a plain
        // literal would already end at "kept". The stored size is 4 characters plus the
        // terminator, 5.
        reg.WriteString("Cut", std::string("kept\0lost", 9));
        EXPECT_EQ(reg.ReadString("Cut"), "kept");
        EXPECT_EQ(reg.GetDataSize("Cut"), 5);
    }
    restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadString("Cut"), "kept");
}

TEST_F(RegistryTest, HiveFileIsARegistryFileReadableByItsUserAlone)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Name", "Quorvane");
        // The number has seven hex digits, so the file must show it padded to eight, as 01000000.
        reg.WriteInteger("Shown hints", 0x1000000);
        reg.WriteBinaryData("Rect", "\x01\x02\xFF", 3);
    }
    // Each parent key gets a section of its own, even without values, and stands before its
    // children. Values are sorted by name, so "Rect" comes before "Shown hints" although it was
    // written later.
    EXPECT_EQ(contents(userFile()), "Windows Registry Editor Version 5.00\n"
                                    "\n"
                                    "[HKEY_CURRENT_USER\\Software]\n"
                                    "\n"
                                    "[HKEY_CURRENT_USER\\Software\\Quorvane]\n"
                                    "\n"
                                    "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\n"
                                    "\"Name\"=\"Quorvane\"\n"
                                    "\"Rect\"=hex:01,02,ff\n"
                                    "\"Shown hints\"=dword:01000000\n"
                                    "\n");
    EXPECT_EQ(modeOf(userFile()), 0600u);
    EXPECT_EQ(modeOf(userFile().parent_path()), 0700u);
}

TEST_F(RegistryTest, DefaultUserFolderFollowsXdgConfigHome)
{
    // An empty folder name brings back the default, which is worked out again on each query. With
    // XDG_CONFIG_HOME unset it falls back to .config below HOME, and SetUp chose both variables so
    // that the two ways give the same path.
    SetRegistryFolder(HKEY_CURRENT_USER, "");
    EXPECT_EQ(RegistryFolder(HKEY_CURRENT_USER), (root_ / "home/.config/quorvane").string());
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryFolder(HKEY_CURRENT_USER), (root_ / "home/.config/quorvane").string());
    SetRegistryFolder(HKEY_LOCAL_MACHINE, "");
    EXPECT_EQ(RegistryFolder(HKEY_LOCAL_MACHINE), "/etc/xdg/quorvane");
}

TEST_F(RegistryTest, PathsAndNamesIgnoreCaseAndKeepTheirSpelling)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key + "\\Vocab Fill", true));
    reg.WriteInteger("Min Length", 3);
    reg.WriteString("ÄRGER", "x");
    // Differs from the created path in case and has a trailing backslash, yet must find the same
    // key, since creating is not allowed here.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\quorvane\\8\\vocab fill\\", false));
    EXPECT_EQ(reg.ReadInteger("MIN LENGTH"), 3);
    EXPECT_EQ(reg.ReadString("ärger"), "x");
    // Writing under another spelling replaces the value but keeps the name as first written, so
    // the list below still has two entries.
    reg.WriteInteger("min length", 4);
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Min Length", "ÄRGER"}));
    ASSERT_TRUE(reg.OpenKey("\\software", false));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Quorvane"});
}

TEST_F(RegistryTest, RelativeAndAbsoluteKeyPaths)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(Key, false));
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvane\\8");
    // CreateKey makes the key without opening it, so the current path stays where it was.
    EXPECT_TRUE(reg.CreateKey("Dicts\\One"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvane\\8");
    EXPECT_TRUE(reg.KeyExists("Dicts\\one"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Quorvane"));
    // The path is relative to the open key, which has no child of this name, although the root has
    // one.
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_TRUE(reg.HasSubKeys());
    ASSERT_TRUE(reg.OpenKey("Dicts", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvane\\8\\Dicts");
    // The first has an empty part between its backslashes, the second nothing but empty parts, and
    // the third a line break, which the line-based file could not hold. OpenKey answers false for
    // them, while CreateKey throws.
    for (const std::string bad : {"a\\\\b", "\\\\", "a\nb"})
        EXPECT_FALSE(reg.OpenKey(bad, true)) << bad;
    EXPECT_THROW(reg.CreateKey("a\\\\b"), ERegistryException);
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    // With no key open, a relative path starts at the root.
    EXPECT_TRUE(reg.KeyExists("Software\\Quorvane\\8\\Dicts\\One"));
}

TEST_F(RegistryTest, DeletingKeysAndValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key + "\\Dicts\\One\\Deep", true));
    reg.WriteString("Exe", "x");
    ASSERT_TRUE(reg.OpenKey(Key, false));
    reg.WriteInteger("Keep", 1);
    reg.WriteInteger("Drop", 2);
    EXPECT_TRUE(reg.DeleteValue("DROP"));
    EXPECT_FALSE(reg.DeleteValue("Drop"));
    // Takes the whole subtree, here One and Deep with it. A second call finds nothing and returns
    // false, and the root itself cannot be deleted.
    EXPECT_TRUE(reg.DeleteKey("Dicts"));
    EXPECT_FALSE(reg.DeleteKey("Dicts"));
    EXPECT_FALSE(reg.DeleteKey("\\"));
    // This object outlives the restart, so the key is closed by hand to get the changes into the
    // file before the hives are dropped.
    reg.CloseKey();
    restart();
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(Key, false));
    EXPECT_FALSE(again.KeyExists("Dicts"));
    EXPECT_FALSE(again.HasSubKeys());
    EXPECT_EQ(again.GetValueNames(), std::vector<std::string>{"Keep"});
}

TEST_F(RegistryTest, MissingAndMistypedValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 12);
    reg.WriteBinaryData("Bytes", "abcd");

    // Reading a missing integer throws, while a missing string reads as empty and missing binary
    // data as 0 bytes. A value of the wrong type throws in all three cases, so "12" is not
    // converted to a number.
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Bytes"), ERegistryException);
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
    char buffer[4];
    EXPECT_EQ(reg.ReadBinaryData("Missing", buffer, 4), 0);
    EXPECT_THROW(reg.ReadBinaryData("Number", buffer, 4), ERegistryException);
    // A buffer smaller than the value is an error, not a cut: 4 bytes do not fit into 3.
    EXPECT_THROW(reg.ReadBinaryData("Bytes", buffer, 3), ERegistryException);
    EXPECT_EQ(reg.ReadBinaryData("Bytes", buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");

    EXPECT_EQ(reg.GetDataSize("Missing"), -1);
    // The size of a string counts its terminator, so "12" takes 3 bytes.
    EXPECT_EQ(reg.GetDataSize("Text"), 3);
    EXPECT_EQ(reg.GetDataSize("Number"), 4);
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
    EXPECT_EQ(reg.GetDataType("Text"), rdString);
    EXPECT_EQ(reg.GetDataType("Number"), rdInteger);
    EXPECT_EQ(reg.GetDataType("Bytes"), rdBinary);
    EXPECT_TRUE(reg.ValueExists("number"));
    EXPECT_FALSE(reg.ValueExists("Missing"));
}

TEST_F(RegistryTest, WritesNeedAKeyOpenForWriting)
{
    TRegistry reg;
    EXPECT_THROW(reg.WriteInteger("Loose", 1), ERegistryException);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_THROW(reg.WriteString("Bad\nname", "x"), ERegistryException);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    EXPECT_THROW(reg.WriteInteger("Value", 1), ERegistryException);
    // The open key is read-only, so the delete is turned down with false, where a write throws.
    EXPECT_FALSE(reg.DeleteKey("\\Software"));
    EXPECT_FALSE(reg.OpenKeyReadOnly(Key + "\\Missing"));
}

TEST_F(RegistryTest, ObjectsShareOneHive)
{
    TRegistry first;
    TRegistry second;
    ASSERT_TRUE(first.OpenKey(Key, true));
    ASSERT_TRUE(second.OpenKey(Key, false));
    // The other object sees this at once, with no flush or reopening between, because both work on
    // the same hive in memory.
    first.WriteInteger("Seen", 7);
    EXPECT_EQ(second.ReadInteger("Seen"), 7);
    EXPECT_TRUE(second.DeleteKey(Key));
    // The key was deleted through the other object while this one had it open. Reads and writes
    // must throw then, and the write must not bring the key back.
    EXPECT_THROW(first.WriteInteger("Gone", 1), ERegistryException);
    EXPECT_THROW(first.ReadInteger("Seen"), ERegistryException);
}

TEST_F(RegistryTest, ThreadsWritingTheSameHiveLoseNothing)
{
    constexpr int Threads = 4;
    constexpr int Values = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < Values; ++i) {
                // A new object in each round opens and closes the key 200 times per thread, so
                // changes by one thread mix with the file writes of the others. All threads have
                // separate subkeys but share one hive.
                TRegistry reg;
                reg.OpenKey(Key + "\\T" + std::to_string(t), true);
                reg.WriteInteger("V" + std::to_string(i), i);
            }
        });
    for (std::thread &worker : workers)
        worker.join();
    restart();
    TRegistry reg;
    for (int t = 0; t < Threads; ++t) {
        ASSERT_TRUE(reg.OpenKey(Key + "\\T" + std::to_string(t), false));
        EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(Values));
        EXPECT_EQ(reg.ReadInteger("V199"), 199);
    }
}

TEST_F(RegistryTest, ChangesAreWrittenWhenTheKeyClosesOrOnFlush)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("Pending", 1);
    // The key is still open, so the new value lives in memory alone. The flush below writes it
    // without closing the key, which is why the next write can follow straight away.
    EXPECT_EQ(contents(userFile()).find("Pending"), std::string::npos);
    FlushRegistry();
    EXPECT_NE(contents(userFile()).find("\"Pending\"=dword:00000001"), std::string::npos);
    reg.WriteInteger("Closed", 2);
    reg.CloseKey();
    EXPECT_NE(contents(userFile()).find("\"Closed\"=dword:00000002"), std::string::npos);
}

TEST_F(RegistryTest, DamagedHiveGivesAClearErrorAndIsNotOverwritten)
{
    const std::string damaged = "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\n"
                                "\"Good\"=dword:00000001\n"
                                "\"Bad\"=dword:xyz\n";
    create(userFile(), damaged);
    // The second attempt must fail just like the first. If a failed read left an empty hive
    // behind, this OpenKey would succeed and a later write would replace the user's file. One bad
    // line refuses the whole file, including the good value before it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TRegistry reg;
        try {
            reg.OpenKey(Key, true);
            FAIL() << "a damaged hive was read";
        } catch (const ERegistryFileError &error) {
            EXPECT_EQ(error.FileName(), userFile().string());
            EXPECT_EQ(error.Line(), 5);
            EXPECT_NE(std::string(error.what()).find(userFile().string()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("line 5"), std::string::npos);
        }
    }
    // Nothing was loaded, so the flush has nothing to write and the file must stay the same byte
    // for byte.
    FlushRegistry();
    EXPECT_EQ(contents(userFile()), damaged);
}

TEST_F(RegistryTest, MachineHiveIsReadableByEveryUser)
{
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Template Dir", "/opt/quorvane/Templates");
    }
    EXPECT_EQ(modeOf(machineFile()), 0644u);
    EXPECT_NE(contents(machineFile()).find("[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\8]"),
              std::string::npos);
    // A hive that was not used gets no file.
    EXPECT_FALSE(fs::exists(userFile()));
}

TEST_F(RegistryTest, UnwritableHiveReportsAndKeepsTheChangeForALaterWrite)
{
    // A regular file sits where a folder is needed, so the folder cannot be created. Unlike
    // missing permissions, this also holds when the tests run as root.
    create(root_ / "blocker", "a file where the folder should be");
    SetRegistryFolder(HKEY_LOCAL_MACHINE, (root_ / "blocker" / "machine").string());
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("Value", 1);
    // The error reaches the caller, but the hive in memory keeps the change, as the reopened key
    // shows below.
    EXPECT_THROW(reg.CloseKey(), ERegistryException);
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadInteger("Value"), 1);
}

TEST_F(RegistryTest, HiveOfTheOtherRootIsRefused)
{
    create(userFile(), "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software]\n");
    TRegistry reg;
    try {
        // A hive is read on first use and not by the constructor, so the error comes out of this
        // call.
        reg.KeyExists(Key);
        FAIL() << "a hive with keys of another root was read";
    } catch (const ERegistryFileError &error) {
        EXPECT_EQ(error.Line(), 3);
    }
}

TEST_F(RegistryTest, ReadsRegedit4AndUtf16Files)
{
    // In this older format text is made of single bytes, so \xE9 comes back as it is, and hex(1)
    // holds a string with one byte per character: 41, 42, 00 is "AB".
    create(userFile(), "REGEDIT4\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\r\n"
                       "\"Old\"=\"caf\xE9\"\r\n"
                       "\"AsHex\"=hex(1):41,42,00\r\n");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, false));
        EXPECT_EQ(reg.ReadString("Old"), "caf\xE9");
        EXPECT_EQ(reg.ReadString("AsHex"), "AB");
    }
    restart();
    // In version 5 the bytes of hex(1) are UTF-16LE. Here e9,00 is one character, 3e,d8,e9,dd is a
    // surrogate pair for U+1F9E9, and 00,00 ends the string. ReadString returns them as UTF-8, in
    // two and four bytes.
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\r\n"
                             "\"Name\"=\"Caf\xC3\xA9\"\r\n"
                             "\"Wide\"=hex(1):e9,00,3e,d8,e9,dd,00,00\r\n";
    // UTF-16LE with its byte-order mark, as the Windows registry editor exports.
    std::string wide = "\xFF\xFE";
    // Widens the text to UTF-16LE by adding a zero byte to each ASCII character. The two UTF-8
    // bytes C3 A9 are one character and become the single unit E9 00, so the extra step skips the
    // second of them.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC3\xA9") == 0) {
            wide += std::string("\xE9\0", 2);
            ++i;
        } else {
            wide += std::string{text[i], '\0'};
        }
    }
    create(userFile(), wide);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadString("Name"), "Caf\xC3\xA9");
    EXPECT_EQ(reg.ReadString("Wide"), "\xC3\xA9\xF0\x9F\xA7\xA9");
}

TEST_F(RegistryTest, OtherValueTypesAndEditsByHandSurviveARewrite)
{
    // Covers what a person or another tool may write: spaces around the equals sign, a comment,
    // data continued on a second line, a dword with fewer than eight digits, and the minus forms
    // that delete a value or a key named earlier.
    create(userFile(), "Windows Registry Editor Version 5.00\n\n"
                       "; edited by hand\n"
                       "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\n"
                       "\"Multi\" = hex(7):61,00,00,00,\\\n"
                       "    00,00\n"
                       "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                       "\"Short\"=dword:1f\n"
                       "@=\"default\"\n"
                       "\"Gone\"=\"x\"\n"
                       "\"Gone\"=-\n"
                       "[HKEY_CURRENT_USER\\Software\\Old]\n"
                       "[-HKEY_CURRENT_USER\\Software\\Old]\n");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, false));
        // A type without a counterpart here reports rdUnknown, but its raw bytes can be read and
        // its type number is kept for the rewrite.
        EXPECT_EQ(reg.GetDataType("Multi"), rdUnknown);
        EXPECT_EQ(reg.ReadBinaryData("Multi"), std::string("a\0\0\0\0\0", 6));
        EXPECT_EQ(reg.ReadInteger("Short"), 31);
        EXPECT_EQ(reg.ReadString(""), "default");
        EXPECT_FALSE(reg.ValueExists("Gone"));
        EXPECT_FALSE(reg.KeyExists("\\Software\\Old"));
        // Gives the hive a change to write when the block ends.
        reg.WriteInteger("Touched", 1);
    }
    const std::string rewritten = contents(userFile());
    // The continued line comes back as one line with the same six bytes.
    EXPECT_NE(rewritten.find("\"Multi\"=hex(7):61,00,00,00,00,00\n"), std::string::npos);
    EXPECT_NE(rewritten.find("\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"), std::string::npos);
    EXPECT_NE(rewritten.find("@=\"default\"\n"), std::string::npos);
}

struct DamagedCase
{
    const char *what;
    std::string text;
    int line;
};

TEST(RegistryFile, DamagedTextNamesTheLine)
{
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::string key = "[HKEY_CURRENT_USER\\Software]\n";
    const std::vector<DamagedCase> cases = {
        {"no header", "[HKEY_CURRENT_USER\\Software]\n", 1},
        {"empty file", "", 0},
        {"value before any key", header + "\"a\"=\"b\"\n", 3},
        {"unknown root", header + "[HKEY_USERS\\x]\n", 3},
        {"key without bracket", header + "[HKEY_CURRENT_USER\\x\n", 3},
        {"empty key name part", header + "[HKEY_CURRENT_USER\\a\\\\b]\n", 3},
        {"unclosed quote", header + key + "\"a=\"b\n", 4},
        {"no equals sign", header + key + "\"a\" \"b\"\n", 4},
        {"text after a string", header + key + "\"a\"=\"b\" c\n", 4},
        {"long dword", header + key + "\"a\"=dword:123456789\n", 4},
        {"bad hex byte", header + key + "\"a\"=hex:01,2g\n", 4},
        {"three-digit hex byte", header + key + "\"a\"=hex:100\n", 4},
        {"hex ends with comma", header + key + "\"a\"=hex:01,\n", 4},
        {"continued past the end", header + key + "\"a\"=hex:01,\\\n", 4},
        {"unknown data", header + key + "\"a\"=word:1\n", 4},
        {"value after a deleted key", header + "[-HKEY_CURRENT_USER\\x]\n\"a\"=\"b\"\n", 4},
        {"control character in a name", header + key + "\"a\\nb\"=\"c\"\n", 4},
        {"half a UTF-16 character", "\xFF\xFE\x41", 0},
    };
    for (const DamagedCase &c : cases) {
        try {
            // The name is only used in error messages; no such file is opened.
            ParseRegText(c.text, "test.reg");
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ERegistryFileError &error) {
            EXPECT_EQ(error.Line(), c.line) << c.what << ": " << error.what();
            EXPECT_EQ(error.FileName(), "test.reg");
        }
    }
}

TEST(RegistryFile, DeeplyNestedKeysAreRefused)
{
    std::string name = "HKEY_CURRENT_USER";
    // The loop includes MaxRegKeyDepth itself, so the path has one level more than that below the
    // root.
    for (size_t i = 0; i <= MaxRegKeyDepth; ++i)
        name += "\\k";
    EXPECT_THROW(ParseRegText("REGEDIT4\n[" + name + "]\n", "deep.reg"), ERegistryFileError);
}

TEST_F(RegistryTest, ImportIsConfinedToTheGivenKey)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key + "\\Dicts\\Old", true));
        reg.WriteString("Exe", "old");
        ASSERT_TRUE(reg.OpenKey(Key, false));
        reg.WriteInteger("Kept", 1);
        reg.WriteInteger("Dropped", 1);
    }
    const std::string backup = "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\r\n"
                               "\"Restored\"=\"yes\"\r\n"
                               "\"Dropped\"=-\r\n"
                               "[-HKEY_CURRENT_USER\\Software\\Quorvane\\8\\Dicts\\Old]\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Quorvane\\8\\Dicts\\New]\r\n"
                               "\"Exe\"=\"new\"\r\n";
    // The text is merged into the key and does not replace it: "Kept" is not mentioned and stays,
    // while the minus forms remove "Dropped" and the key Dicts\Old.
    ImportRegistryText(backup, "backup.reg", HKEY_CURRENT_USER, Key);
    restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadString("Restored"), "yes");
    EXPECT_EQ(reg.ReadInteger("Kept"), 1);
    EXPECT_FALSE(reg.ValueExists("Dropped"));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Dicts"});
    ASSERT_TRUE(reg.OpenKey("Dicts", false));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"New"});

    // A parent of the allowed key, a sibling whose name merely starts with the same text, the
    // deletion of an ancestor, and the same path under another root. The sibling 80 would pass a
    // plain comparison of the leading characters with 8.
    const std::vector<std::string> outside = {
        "[HKEY_CURRENT_USER\\Software\\Quorvane]\r\n\"X\"=\"y\"\r\n",
        "[HKEY_CURRENT_USER\\Software\\Quorvane\\80]\r\n",
        "[-HKEY_CURRENT_USER\\Software]\r\n",
        "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\8]\r\n",
    };
    for (const std::string &section : outside) {
        const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\r\n"
                                 "\"Sneaked\"=\"in\"\r\n" +
                                 section;
        try {
            ImportRegistryText(text, "hostile.reg", HKEY_CURRENT_USER, Key);
            ADD_FAILURE() << section << " was imported";
        } catch (const ERegistryFileError &error) {
            EXPECT_EQ(error.Line(), 5) << error.what();
        }
    }
    restart();
    TRegistry after;
    ASSERT_TRUE(after.OpenKey(Key, false));
    EXPECT_FALSE(after.ValueExists("Sneaked"));
    EXPECT_TRUE(after.KeyExists("\\Software\\Quorvane\\8"));
}

TEST_F(RegistryTest, CopyKeyBetweenHives)
{
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(Key + "\\Dicts\\One", true));
        reg.WriteString("Exe", "one");
        ASSERT_TRUE(reg.OpenKey(Key, false));
        reg.WriteInteger("Value", 5);
    }
    // A missing source key gives false and no exception.
    EXPECT_FALSE(CopyRegistryKey(HKEY_LOCAL_MACHINE, "\\Software\\Missing", HKEY_CURRENT_USER,
                                 "\\Software\\Missing"));
    ASSERT_TRUE(CopyRegistryKey(HKEY_LOCAL_MACHINE, Key, HKEY_CURRENT_USER, Key));
    // Dropping the hives shows that the copy, with its nested keys and their values, had reached
    // the target's file and not just its memory.
    restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadInteger("Value"), 5);
    ASSERT_TRUE(reg.OpenKey("Dicts\\One", false));
    EXPECT_EQ(reg.ReadString("Exe"), "one");
}

} // namespace
