#include "ShellFixture.h"
#include "app/SettingsKey.h"
#include "app/ui/Splash.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QElapsedTimer>

namespace {

using app_test::TempHome;
namespace fs = std::filesystem;

TEST(StartUpTest, WithoutAnySettingsTheProgramIsNotInstalled)
{
    app_test::TestApplication();
    TempHome home;
    ScriptedMessageBoxes boxes;
    EXPECT_THROW(TMain(home.Path("program").string()), ENotInstalled);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Error");
    EXPECT_FALSE(fs::exists(home.Path("user/user.reg"))) << "nothing may be written";
}

class FirstStartTest : public app_test::ShellTest
{
};

TEST_F(FirstStartTest, FirstStartCopiesAndCountsTheUse)
{
    ScriptedMessageBoxes boxes;
    auto main = makeMain();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(main->Settings.TemplateDir, home_.Path("home/.local/share/Quorvane 8/Templates"));
    EXPECT_EQ(main->Templates().count("Default"), 1u);
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    EXPECT_EQ(reg.ReadInteger("Use Count"), 1);
    EXPECT_TRUE(reg.KeyExists("Dicts"));
}

TEST(SplashTest, StaysAtLeastItsMinimumTime)
{
    app_test::TestApplication();
    QElapsedTimer clock;
    clock.start();
    TSplash splash;
    splash.Finish();
    EXPECT_GE(clock.elapsed(), TSplash::MinimumShown);
    EXPECT_LT(clock.elapsed(), TSplash::MinimumShown + 2000);
}

} // namespace
