// The first start after an installation that brought old-format clue databases converts them
// into the clue-database folder, once; the databases the program opens ask in boxes.

#include "ShellFixture.h"
#include "platform/CodePage.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Adds nothing to the shell fixture; it only gives these tests a suite name of their own.
class ClueDatabaseConversionTest : public app_test::ShellTest
{
};

TEST_F(ClueDatabaseConversionTest, OldDatabasesOfTheProgramFolderAreConvertedOnce)
{
    const std::string machine = app_test::ReadFile(home_.Path("program/machine.reg"));
    // Written before the program starts, since the value is read at the start. The old content is
    // kept in front, so the new line belongs to the last key of the file. As a signed 32-bit
    // number ffffffff is -1, and the first start must turn it into 1.
    home_.Write("program/machine.reg", machine + "\"V8fullinst\"=dword:ffffffff\n");
    home_.Write("program/CROSS.CDB", "ICECREAM Cold dessert (3,5)\r\nTIGER Striped cat (5)\r\n");
    std::string converted;
    {
        const std::unique_ptr<TMain> main = makeMain();
        converted = (std::filesystem::path(main->Settings.DatabaseDir) / "CROSS.csv").string();
        ASSERT_TRUE(std::filesystem::exists(converted)) << converted;
        // The lengths in brackets split the answer: (3,5) cuts the eight letters of ICECREAM into
        // "ice cream", while (5) leaves TIGER whole. The brackets themselves are not carried over
        // into the clue.
        EXPECT_EQ(app_test::ReadFile(converted), "ice cream,Cold dessert\r\ntiger,Striped cat\r\n");
        EXPECT_EQ(main->Settings.V8FullInst, 1);
    }
    // With the first result gone, a second conversion would show itself by bringing the file back.
    std::filesystem::remove(converted);
    const std::unique_ptr<TMain> again = makeMain();
    EXPECT_FALSE(std::filesystem::exists(converted))
        << "the setting now reads 1: nothing is converted again";
}

// The program's databases ask their questions in boxes, and a file that is no database is told
// once: by the command that opened it, or, opened quietly, by the opening itself.
TEST_F(ClueDatabaseConversionTest, DatabasesAskInBoxesAndARefusalIsToldOnce)
{
    const uint16_t language = UserDefaultLangId();
    // Set before the program is made and put back on the last line, so that later tests do not
    // inherit it.
    SetUserDefaultLangId(0x0407);
    const std::string semicolons = "TIGER;Cat\r\n";
    const std::string invalid = "TIGER Cat\r\n";
    const std::string convert = "The file is not in the required comma separated format.\r\r"
                                "Attempt to convert it to the correct format, replacing the "
                                "existing file?";
    const std::string refusal =
        "The database is invalid. Should be lines of plain text with comma separated values.";
    const std::string deleteOld = "The old database has been converted into a new file in the "
                                  "new format. Delete the old file?";
    // One opening per row. An empty box text means that the opening throws and shows nothing, and
    // an after without a value means that the file must be gone.
    const struct
    {
        std::string name;
        std::string text;
        TDatabaseOpening opening;
        int answer;
        std::string box;
        bool opens;
        std::optional<std::string> after;
    } cases[] = {
        {"A.csv", semicolons, TDatabaseOpening::RaiseFormatErrors, IDNO, convert, false,
         semicolons},
        {"B.csv", semicolons, TDatabaseOpening::RaiseFormatErrors, IDYES, convert, true,
         "TIGER,Cat\r\n"},
        {"C.csv", invalid, TDatabaseOpening::RaiseFormatErrors, IDOK, "", false, invalid},
        {"D.csv", invalid, TDatabaseOpening::Quiet, IDOK, refusal, false, invalid},
        {"OLD.CDB", "TIGER Striped cat (5)\r\n", TDatabaseOpening::RaiseFormatErrors, IDYES,
         deleteOld, true, std::nullopt},
    };
    const std::unique_ptr<TMain> main = makeMain();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a file under its own name, so no case sees what an earlier one
        // converted or deleted.
        const std::string path = home_.Write("clues/" + c.name, c.text).string();
        ScriptedMessageBoxes boxes({c.answer});
        TClueDatabase *database = nullptr;
        // Only C.csv takes this branch: it has no separator to convert and is not opened quietly,
        // so the refusal arrives as an exception and database stays null.
        if (c.box.empty())
            EXPECT_THROW(main->OpenClueDatabase(path, c.opening), ECaptionedError);
        else
            database = main->OpenClueDatabase(path, c.opening);
        EXPECT_EQ(database != nullptr, c.opens);
        std::vector<std::string> shown;
        for (const auto &box : boxes.ShownBoxes())
            shown.push_back(box.text + " | " + box.caption);
        // The whole list is compared, so a refusal told twice would fail here as well as one not
        // told at all.
        EXPECT_EQ(shown, c.box.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.box + " | Clue Database"});
        EXPECT_EQ(std::filesystem::exists(path), c.after.has_value());
        // Where the file must be gone, both sides are empty strings and nothing is read.
        EXPECT_EQ(c.after ? app_test::ReadFile(path) : "", c.after.value_or(""));
    }
    SetUserDefaultLangId(language);
}

} // namespace
