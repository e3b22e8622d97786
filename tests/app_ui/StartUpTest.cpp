/*
 * Runs the program's start and exit against a temporary home folder and checks the files, registry
 * values and message boxes that result. The first-start tests lay out files under `home_`, then
 * call `makeMain()` and look at what the start copied or asked. Their order matters: files must be
 * in place before the start reads them, and `ScriptedMessageBoxes` must exist before the step
 * whose messages are counted. The last test times the splash box against its promised minimum.
 */
#include "../words/WordListTestSupport.h"
#include "ShellFixture.h"
#include "app/SettingsKey.h"
#include "app/ui/AboutDi.h"
#include "app/ui/Splash.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "words/WordList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace {

using app_test::ReadFile;
using app_test::TempHome;
namespace fs = std::filesystem;

TEST(StartUpTest, WithoutAnySettingsTheProgramIsNotInstalled)
{
    app_test::TestApplication();
    TempHome home;
    ScriptedMessageBoxes boxes;
    EXPECT_THROW(TMain(home.Path("program").string()), ENotInstalled);
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the program entry shows it, once";
    EXPECT_FALSE(fs::exists(home.Path("user/user.reg"))) << "nothing may be written";
}

class FirstStartTest : public app_test::ShellTest
{
};

// The start asks whether to set a damaged settings file aside; only a yes touches it.
TEST_F(FirstStartTest, ADamagedSettingsFileIsSetAsideOnlyWhenTheUserAgrees)
{
    for (const int answer : {IDNO, IDYES}) {
        // Both rounds begin without the user folder; leftovers from the first answer would upset
        // the count of entries at the end.
        fs::remove_all(home_.Path("user"));
        const fs::path file = home_.Write("user/user.reg", "damaged");
        // The file was written behind the registry's back, so hives already loaded are dropped
        // before the start reads it.
        UnloadRegistryHives();
        ScriptedMessageBoxes boxes({answer});
        // Declared after `boxes`, so it is destroyed first, while the scripted boxes still stand
        // in for real ones. After a no it stays null.
        std::unique_ptr<TMain> main;
        if (answer == IDNO)
            EXPECT_THROW(makeMain(), EAbort);
        else
            main = makeMain();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << answer;
        const ScriptedMessageBoxes::Shown box = boxes.ShownBoxes()[0];
        EXPECT_EQ(box.caption, "Quorvane");
        EXPECT_EQ(box.style, unsigned(MB_YESNO | MB_ICONWARNING));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(box.text.rfind("Your settings file " + file.string() + " is damaged:\r\r", 0),
                  0u);
        EXPECT_NE(box.text.find(" and start with the default settings?"), std::string::npos);
        // After a no both sides must be true: the file is there and unchanged. After a yes it must
        // be gone or hold something else.
        EXPECT_EQ(fs::exists(file) && ReadFile(file) == "damaged", answer == IDNO);
        // A no leaves the damaged file alone in the folder. A yes leaves two entries, so a start
        // that merely overwrote the file in place would fail here.
        EXPECT_EQ(std::distance(fs::directory_iterator(home_.Path("user")), {}),
                  answer == IDNO ? 1 : 2);
    }
}

TEST_F(FirstStartTest, FirstStartCopiesAndCountsTheUse)
{
    // A dictionary program installed before the first start is found then.
    const fs::path dictionary = home_.Write("bin/goldendict", "#!/bin/sh\n");
    // Adds execute permission, without which the script would not count as a program on PATH.
    fs::permissions(dictionary, fs::perms::owner_all | fs::perms::others_exec,
                    fs::perm_options::add);
    // Copied into a string, because the pointer from `getenv` may no longer be good once `setenv`
    // has changed the variable.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (home_.Path("bin").string() + ":" + path).c_str(), 1);
    ScriptedMessageBoxes boxes;
    auto main = makeMain();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(main->Settings.TemplateDir, home_.Path("home/.local/share/Quorvane 8/Templates"));
    EXPECT_EQ(main->Templates().count("Default"), 1u);
    TRegistry reg(HKEY_CURRENT_USER);
    // False means the key is not created by opening it, so it must have been written by the start.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    EXPECT_EQ(reg.ReadInteger("Use Count"), 1);
    EXPECT_TRUE(reg.KeyExists("Dicts"));
    ::setenv("PATH", path.c_str(), 1);
    // Without a leading backslash the path is relative to the key opened above.
    ASSERT_TRUE(reg.OpenKey("Dicts\\GoldenDict", false));
    EXPECT_EQ(reg.ReadString("Dict Exe Name"), dictionary.string() + " %s");
}

TEST_F(FirstStartTest, TheDefaultListTakesTheEnglishVarietyChosenAtInstallation)
{
    // An American list: the British spelling set aside (24: tier 2, flags 6).
    WriteListFile(home_.Path("program/Word Lists/Default.lst").string(),
                  {{"COLOUR", 24}, {"COLOR", 95}});
    // Appending keeps what the file already holds and puts the value under its last key. The
    // stream is a temporary, so it is flushed and closed before the start reads the file.
    std::ofstream(home_.Path("program/machine.reg"), std::ios::app)
        << "\"British English\"=dword:00000001\n";
    ScriptedMessageBoxes boxes;
    auto main = makeMain();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    ASSERT_EQ(main->WordLists().count("Default"), 1u);
    TWordList &list = *main->WordLists().at("Default");
    std::map<std::string, int> scores;
    list.OpenForRead();
    list.EnumWords(
        6, 0,
        [&](std::string_view w) {
            // Words arrive as "COLOUR", a tab and "74"; the part before the tab becomes the key
            // and the rest the number.
            const auto tab = w.find('\t');
            scores[std::string(w.substr(0, tab))] = std::stoi(std::string(w.substr(tab + 1)));
        },
        TWordForm::TabScore, 0);
    list.CloseFile();
    EXPECT_EQ(scores.at("COLOUR"), 74) << "rescored for British English";
    EXPECT_NE(ReadFile(home_.Path("home/.local/share/Quorvane 8/Word Lists/Default.lst")),
              ReadFile(home_.Path("program/Word Lists/Default.lst")))
        << "the user's copy changes, the installed list does not";
}

TEST_F(FirstStartTest, TheVarietyTheListWasMadeForLeavesTheUsersCopyAsInstalled)
{
    // The same two spellings as in the British test, but without the British value in machine.reg,
    // so the start has nothing to rescore.
    WriteListFile(home_.Path("program/Word Lists/Default.lst").string(),
                  {{"COLOUR", 24}, {"COLOR", 95}, {"CAT", 100}});
    ScriptedMessageBoxes boxes;
    auto main = makeMain();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    ASSERT_EQ(main->WordLists().count("Default"), 1u);
    EXPECT_EQ(ReadFile(home_.Path("home/.local/share/Quorvane 8/Word Lists/Default.lst")),
              ReadFile(home_.Path("program/Word Lists/Default.lst")));
}

TEST_F(FirstStartTest, SettingsThatCannotBeWrittenAtExitAreReported)
{
    auto main = makeMain();
    // The settings folder has become a file: the hive cannot be written into it.
    fs::rename(home_.Path("user"), home_.Path("user-moved"));
    home_.Write("user", "in the way");
    // Set up only after the start, so that the one box counted below comes from the exit.
    ScriptedMessageBoxes boxes;
    // Destroying the main object is what makes the program write its settings.
    main.reset();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Error");
    EXPECT_NE(boxes.ShownBoxes()[0].text.find(home_.Path("user/user.reg").string()),
              std::string::npos)
        << boxes.ShownBoxes()[0].text;
}

/// The About boxes on show.
int ShownAboutBoxes()
{
    // This list includes hidden windows too, hence the test for visibility below.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget *window) {
        return qobject_cast<TAboutDi *>(window) && window->isVisible();
    }));
}

// The box shows at once, stays at least its minimum and then goes. A busy machine only keeps it
// longer: how much longer is not the test's business, that it goes is.
TEST(SplashTest, StaysAtLeastItsMinimumTimeAndThenGoes)
{
    app_test::TestApplication();
    // Counts are compared with this one, so a box left over from elsewhere in the shared
    // application does no harm.
    const int before = ShownAboutBoxes();
    // Started before the splash is made; started afterwards, it could read slightly less than the
    // time the box was really shown.
    QElapsedTimer clock;
    clock.start();
    TSplash splash;
    EXPECT_EQ(ShownAboutBoxes(), before + 1);
    splash.Finish();
    EXPECT_GE(clock.elapsed(), TSplash::MinimumShown);
    EXPECT_EQ(ShownAboutBoxes(), before);
}

} // namespace
