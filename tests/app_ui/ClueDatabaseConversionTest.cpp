// The first start after an installation that brought old-format clue databases converts them
// into the clue-database folder, once.

#include "ShellFixture.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"

#include <filesystem>
#include <fstream>

namespace {

class ClueDatabaseConversionTest : public app_test::ShellTest
{
};

TEST_F(ClueDatabaseConversionTest, OldDatabasesOfTheProgramFolderAreConvertedOnce)
{
    const std::string machine = app_test::ReadFile(home_.Path("program/machine.reg"));
    home_.Write("program/machine.reg", machine + "\"V8fullinst\"=dword:ffffffff\n");
    home_.Write("program/CROSS.CDB", "ICECREAM Cold dessert (3,5)\r\nTIGER Striped cat (5)\r\n");
    std::string converted;
    {
        const std::unique_ptr<TMain> main = makeMain();
        converted = (std::filesystem::path(main->Settings.DatabaseDir) / "CROSS.csv").string();
        ASSERT_TRUE(std::filesystem::exists(converted)) << converted;
        EXPECT_EQ(app_test::ReadFile(converted), "ice cream,Cold dessert\r\ntiger,Striped cat\r\n");
        EXPECT_EQ(main->Settings.V8FullInst, 1);
    }
    std::filesystem::remove(converted);
    const std::unique_ptr<TMain> again = makeMain();
    EXPECT_FALSE(std::filesystem::exists(converted))
        << "the setting now reads 1: nothing is converted again";
}

} // namespace
