/*
 * Opens the program's settings key inside a temporary home and checks what lands in the user's
 * registry file and data folder. install() lays out a program folder with a machine hive and its
 * data; a test then opens the key and reads the outcome through the returned TRegistry and from
 * disk. The cases run from no key at all, over the first and second start, to a damaged user file.
 * Hives stay in memory between opens, so a test that changes a file or plays a new start calls
 * UnloadRegistryHives first.
 */
#include "app/SettingsKey.h"

#include "common/Exceptions.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/AppTestFolder.h"

#include <gtest/gtest.h>

namespace {

using app_test::ReadFile;
using app_test::TempHome;
namespace fs = std::filesystem;

// OpenKey takes the path with its leading backslash, while CurrentPath gives the same key back
// without it.
const std::string Key = "\\Software\\Quorvane\\8";

/// An installed program folder: the machine-wide settings and the data they point at.
class SettingsKeyTest : public testing::Test
{
protected:
    // Builds the machine hive as registry text with the temporary folder spliced into the paths,
    // so its values point at the files written below. The forms differ, and the first-start test
    // relies on it: List Dir and Database Dir end in a slash, Template Dir does not, and Empty
    // holds no text.
    void install()
    {
        const std::string data = home_.Path("program").string();
        home_.Write("program/machine.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\8]\r\n"
                                           "\"List Dir\"=\"" +
                                               data +
                                               "/Word Lists/\"\r\n"
                                               "\"Template Dir\"=\"" +
                                               data +
                                               "/Templates\"\r\n"
                                               "\"Database Dir\"=\"" +
                                               data +
                                               "/Clue Databases/\"\r\n"
                                               "\"Settings File\"=\"" +
                                               data +
                                               "/settings.bin\"\r\n"
                                               "\"Anagram List\"=\"Default\"\r\n"
                                               "\"Empty\"=\"\"\r\n"
                                               "\"Use Count\"=dword:00000000\r\n"
                                               "\"Blob\"=hex:01,02,03\r\n");
        // Each file holds a short marker text, so a test can tell the machine's copy from a file
        // the user had before.
        home_.Write("program/settings.bin", "headers");
        home_.Write("program/Templates/Default.ctm", "template");
        home_.Write("program/Templates/Grids/Standard.glb", "grids");
        home_.Write("program/Custom lookup/LETIND.TXT", "letters");
        home_.Write("program/Word Lists/Default.lst", "machine list");
        home_.Write("program/Word Lists/Themes/Animals.txt", "cat");
        home_.Write("program/Clue Databases/Quotes.csv", "machine clues");
    }

    // The user's own copy of the data. install() does not create it: it appears when a test writes
    // into it or when the first start copies the program's data.
    fs::path dataFolder() const { return home_.Path("home/.local/share/Quorvane 8"); }

    // googletest builds a new fixture for each test, so no test shares its TempHome with another.
    TempHome home_;
};

TEST_F(SettingsKeyTest, NeitherKeyStopsWithTheErrorForTheUser)
{
    ScriptedMessageBoxes boxes;
    try {
        OpenSettingsKey(true);
        // Reached only when nothing was thrown; without it the test would pass if the key opened.
        ADD_FAILURE() << "no settings key, yet it opened";
    } catch (const ENotInstalled &error) {
        EXPECT_EQ(error.Caption(), "Error");
        // The mask leaves just the icon bits, so button flags in the style do not matter here.
        EXPECT_EQ(error.Style() & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(std::string(error.what()),
                  "Quorvane has not be installed correctly, or the installation is corrupted.\r\r"
                  "Try re-installing, or, if you have installed an update, make sure it is the "
                  "correct one. This error sometime results from running an over-zealous spyware "
                  "scanner: Quorvane is not spyware, so if this is the case please report the "
                  "problem to the makers of your scanning software so that they can correct it.");
    }
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window code shows it";
    // A user hive left behind could make the next start succeed, because a user key alone is
    // enough.
    EXPECT_FALSE(fs::exists(home_.Path("user/user.reg")));
}

TEST_F(SettingsKeyTest, FirstStartCopiesTheMachineSettingsAndData)
{
    install();
    // The user already has a word list and a clue database of the same names: they stay.
    home_.Write("home/.local/share/Quorvane 8/Word Lists/Default.lst", "user list");
    home_.Write("home/.local/share/Quorvane 8/Clue Databases/Quotes.csv", "user clues");
    // Templates follow the opposite rule to lists and databases: the machine's copy replaces this
    // one, so the file must read "template" afterwards.
    home_.Write("home/.local/share/Quorvane 8/Templates/Default.ctm", "old template");

    ScriptedMessageBoxes boxes;
    bool splashHidden = false;
    TFirstStartHooks hooks;
    // The hook writes to a local through a reference, so splashHidden has to outlive the call that
    // runs it.
    hooks.HideSplash = [&] { splashHidden = true; };
    auto reg = OpenSettingsKey(true, hooks);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_TRUE(splashHidden);
    EXPECT_EQ(reg->CurrentPath(), "Software\\Quorvane\\8");

    const fs::path data = dataFolder();
    EXPECT_EQ(reg->ReadString("Anagram List"), "Default");
    EXPECT_EQ(reg->ReadInteger("Use Count"), 0);
    EXPECT_EQ(reg->ReadBinaryData("Blob"), std::string("\x01\x02\x03", 3));
    // A machine value with empty text is not carried over at all, rather than being stored as an
    // empty string.
    EXPECT_FALSE(reg->ValueExists("Empty"));
    // Paths into the program folder now point into the user's data folder. The closing slash
    // depends on the value: List Dir loses the one it had, while Database Dir keeps it.
    EXPECT_EQ(reg->ReadString("List Dir"), (data / "Word Lists").string());
    EXPECT_EQ(reg->ReadString("Template Dir"), (data / "Templates").string());
    EXPECT_EQ(reg->ReadString("Database Dir"), (data / "Clue Databases").string() + "/");
    EXPECT_EQ(reg->ReadString("Settings File"), (data / "settings.bin").string());
    // The machine hive has neither Puzzle Dir nor Web Folder, so the first start supplies both
    // itself.
    EXPECT_EQ(reg->ReadString("Puzzle Dir"), home_.Path("home/Documents/Puzzles").string());
    EXPECT_EQ(reg->ReadString("Web Folder"), home_.Path("home/Documents/Puzzles/Web/").string());

    EXPECT_EQ(ReadFile(data / "settings.bin"), "headers");
    EXPECT_EQ(ReadFile(data / "Templates/Default.ctm"), "template");
    EXPECT_EQ(ReadFile(data / "Templates/Grids/Standard.glb"), "grids");
    EXPECT_EQ(ReadFile(data / "Custom lookup/LETIND.TXT"), "letters");
    EXPECT_EQ(ReadFile(data / "Word Lists/Default.lst"), "user list");
    EXPECT_EQ(ReadFile(data / "Word Lists/Themes/Animals.txt"), "cat");
    EXPECT_EQ(ReadFile(data / "Clue Databases/Quotes.csv"), "user clues");
    // install() writes no Default.csv, so this file can only come from the first start.
    EXPECT_TRUE(fs::exists(data / "Clue Databases/Default.csv"));
    // The comparison is exact: one read bit for the group or for others would fail it.
    EXPECT_EQ(fs::status(home_.Path("user/user.reg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsKeyTest, SecondStartDoesNotCopyAgain)
{
    install();
    OpenSettingsKey(true);
    // The first start replaces templates, so a second round of copying would bring this file back.
    fs::remove(dataFolder() / "Templates/Default.ctm");
    // Makes the next open read the user's file from disk, as a new process would. The key returned
    // above was a temporary and is already gone.
    UnloadRegistryHives();
    auto reg = OpenSettingsKey(true);
    EXPECT_FALSE(fs::exists(dataFolder() / "Templates/Default.ctm"));
    EXPECT_EQ(reg->ReadString("Anagram List"), "Default");
}

TEST_F(SettingsKeyTest, UserKeyAloneIsEnough)
{
    {
        // The inner block destroys this TRegistry before the settings key is opened. Without
        // install() there are no machine settings to fall back on.
        TRegistry user(HKEY_CURRENT_USER);
        ASSERT_TRUE(user.OpenKey(Key, true));
        user.WriteInteger("Use Count", 3);
    }
    ScriptedMessageBoxes boxes;
    auto reg = OpenSettingsKey(true);
    EXPECT_EQ(reg->ReadInteger("Use Count"), 3);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(SettingsKeyTest, ADamagedUserFileIsSetAsideWhenTheUserAgrees)
{
    install();
    // Four kinds of damage: an empty file, text without a registry header, a dword whose digits
    // are not hexadecimal, and a readable file that names the wrong root key.
    const std::string damaged[] = {
        "",
        "not a registry file",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quorvane\\8]\n\"Use Count\"=dword:zz\n",
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\8]\n",
    };
    for (const std::string &bytes : damaged) {
        // Removes the file set aside in the previous round; otherwise the count of kept files
        // below would grow past one.
        fs::remove_all(home_.Path("user"));
        const fs::path file = home_.Write("user/user.reg", bytes);
        // Needed after the file is replaced, or the hive loaded in the previous round would still
        // answer.
        UnloadRegistryHives();
        ScriptedMessageBoxes boxes;
        // Stays empty unless the hook runs, so a size of three also proves that the user was
        // asked.
        std::vector<std::string> asked;
        TFirstStartHooks hooks;
        hooks.SetAsideDamagedSettings = [&](const std::string &fileName, const std::string &reason,
                                            const std::string &asideName) {
            asked = {fileName, reason, asideName};
            return true;
        };
        const std::unique_ptr<TRegistry> reg = OpenSettingsKeyAtStart(hooks);
        EXPECT_TRUE(boxes.ShownBoxes().empty());
        ASSERT_EQ(asked.size(), 3u) << bytes;
        EXPECT_EQ(asked[0], file.string());
        EXPECT_FALSE(asked[1].empty()) << "why the file is damaged";
        // With the damaged file out of the way the start goes on as a first start and copies the
        // machine's values.
        EXPECT_EQ(reg->ReadString("Anagram List"), "Default") << "the machine's settings";
        std::vector<fs::path> kept;
        // The new settings may already have a user.reg of their own, so that name is skipped and
        // only the set-aside file is counted.
        for (const auto &entry : fs::directory_iterator(home_.Path("user")))
            if (entry.path() != file)
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << bytes;
        EXPECT_EQ(kept[0], fs::path(asked[2]));
        // rfind with position 0 can match only at the start of the name, which makes this a prefix
        // check.
        EXPECT_EQ(kept[0].filename().string().rfind("user.reg.damaged-", 0), 0u);
        EXPECT_EQ(ReadFile(kept[0]), bytes) << "the damaged file is kept as it was";
    }
}

TEST_F(SettingsKeyTest, ADamagedUserFileStaysWhenTheUserDeclinesOrNoOneIsAsked)
{
    install();
    const fs::path file = home_.Write("user/user.reg", "damaged");
    TFirstStartHooks declining;
    declining.SetAsideDamagedSettings = [](const std::string &, const std::string &,
                                           const std::string &) { return false; };
    // The second entry has no callback at all, and having nobody to ask must end like a refusal:
    // EAbort, with no message box.
    for (const TFirstStartHooks &hooks : {declining, TFirstStartHooks{}}) {
        UnloadRegistryHives();
        ScriptedMessageBoxes boxes;
        EXPECT_THROW(OpenSettingsKeyAtStart(hooks), EAbort);
        EXPECT_TRUE(boxes.ShownBoxes().empty());
        EXPECT_EQ(ReadFile(file), "damaged");
        // The one entry is user.reg itself, so nothing was renamed or added beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(home_.Path("user")), {}), 1);
    }
}

} // namespace
