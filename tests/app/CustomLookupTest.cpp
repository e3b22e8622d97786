/*
 * Tests custom lookup lists from the text of a file to the entries kept in the registry. Some
 * tests check how text is split into captioned submenus and which part of an item is inserted. The
 * others store file names and captions in the registry and read them back, with each name resolved
 * against one lookup folder in a temporary home.
 */
#include "app/CustomLookup.h"

#include "common/Exceptions.h"
#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"

#include <gtest/gtest.h>

// A submenu as a failed expectation shows it; found beside the type, where the test framework
// looks for printers.
void PrintTo(const TLookupSubmenu &menu, std::ostream *out)
{
    *out << '"' << menu.Caption << "\" {";
    for (const std::string &line : menu.Lines)
        *out << '"' << line << "\" ";
    *out << '}';
}

namespace {

using Menus = std::vector<TLookupSubmenu>;

TEST(CustomLookup, FilesBecomeSubmenusOfItems)
{
    // A line that starts with MENU in capitals opens a submenu, captioned with what follows the
    // fifth character: two spaces leave one in " Spaced", and MENUS gives an empty caption. Items
    // before the first such line go under "Custom lookup", submenus without items are dropped, and
    // CR, LF and CRLF all end a line.
    const struct
    {
        const char *text;
        Menus menus;
    } cases[] = {
        {"", {}},
        {"first\tinitially\nhead", {{"Custom lookup", {"first\tinitially", "head"}}}},
        {"MENU Letters\r\nhead\r\n\r\nMENU Nothing\r\nMENU Odd\rtail\r",
         {{"Letters", {"head"}}, {"Odd", {"tail"}}}},
        {"lead\nMENU  Spaced\nx\nMENU\ny\nMENUS\nz",
         {{"Custom lookup", {"lead"}}, {" Spaced", {"x"}}, {"", {"y"}}, {"", {"z"}}}},
        {"menu lower\nMENU", {{"Custom lookup", {"menu lower"}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseCustomLookup(c.text), c.menus) << c.text;

    // The text holds 1005 items in one submenu and 1006 submenus; what exceeds a limit is cut off
    // without an error. Items count from 0, so ending at item1000 means that 1001 are kept.
    std::string many = "MENU Many\n";
    for (int i = 0; i < 1005; ++i)
        many += "item" + std::to_string(i) + "\n";
    for (int i = 0; i < 1005; ++i)
        many += "MENU m\nx\n";
    const Menus menus = ParseCustomLookup(many);
    ASSERT_EQ(menus.size(), MaxLookupSubmenus);
    EXPECT_EQ(menus[0].Lines.size(), MaxLookupItems);
    EXPECT_EQ(menus[0].Lines.back(), "item1000");
}

TEST(CustomLookup, AnItemInsertsItsTextAfterTheFirstTab)
{
    // Only the first tab divides a line, so later ones are inserted with the text, and a line that
    // ends in its only tab inserts nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"first letter\tinitially", "initially"},
        {"plain", "plain"},
        {"a\tb\tc", "b\tc"},
        {"\tlead", "lead"},
        {"ends\t", ""},
    };
    for (const auto &[line, inserted] : cases)
        EXPECT_EQ(LookupInsertText(line), inserted) << line;
}

TEST(CustomLookup, FilesAreTakenFromTheFolderByNameAlone)
{
    app_test::TempHome home;
    home.Write("lookups/LETIND.txt", "head");
    home.Write("lookups/Mine.txt", "x");
    const std::string folder = home.Path("lookups").string();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
    EXPECT_TRUE(ReadCustomLookups(reg, folder).empty());
    EXPECT_EQ(reg.ReadInteger("Lookup Count"), 0) << "written when missing";
    // The count claims far more entries than the five written below; reading must still return
    // just the usable ones.
    reg.WriteInteger("Lookup Count", 99999999);
    // Folders are cut off at slashes and backslashes alike, so the second and third values both
    // lead to Mine.txt. The empty name and .. are skipped, which leaves three of five.
    const std::pair<const char *, const char *> values[] = {
        {"LETIND.TXT", "Letter Indicators"},
        {"../../etc/Mine.txt", "&Mine"},
        {"C:\\Data\\mine.TXT", "Windows"},
        {"", "No file"},
        {"..", "Parent"},
    };
    for (size_t n = 0; n < std::size(values); ++n) {
        reg.WriteString("Lookup" + std::to_string(n), values[n].first);
        reg.WriteString("Lookup Capt" + std::to_string(n), values[n].second);
    }
    const std::vector<TCustomLookup> lookups = ReadCustomLookups(reg, folder);
    ASSERT_EQ(lookups.size(), 3u);
    EXPECT_EQ(lookups[0].Path, folder + "/LETIND.txt") << "the letter case the file has";
    EXPECT_EQ(lookups[0].Caption, "Letter Indicators");
    EXPECT_EQ(lookups[1].Path, folder + "/Mine.txt") << "no way out of the folder";
    EXPECT_EQ(lookups[2].Path, folder + "/Mine.txt");
    EXPECT_THROW(ReadCustomLookupFile(folder + "/Gone.txt"), EFileError);
    home.Write("lookups/Huge.txt", std::string(5 * 1024 * 1024, 'x'));
    EXPECT_THROW(ReadCustomLookupFile(folder + "/Huge.txt"), EQvError);
    EXPECT_EQ(ReadCustomLookupFile(folder + "/LETIND.txt"), (Menus{{"Custom lookup", {"head"}}}));
}

// The list Preferences keeps is read back as it was written; a shorter list leaves no entry of
// the longer one behind.
TEST(CustomLookup, WrittenListsAreReadBack)
{
    app_test::TempHome home;
    home.Write("lookups/LETIND.txt", "head");
    home.Write("lookups/Mine", "x");
    const std::string folder = home.Path("lookups").string();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
    // Mine is passed with another folder, but only its name is stored, so it reads back as the
    // file of that name in the lookup folder.
    WriteCustomLookups(
        reg, {{"Letter &Indicators", folder + "/LETIND.txt"}, {"Mine", "/elsewhere/Mine"}});
    EXPECT_EQ(reg.ReadString("Lookup1"), "Mine") << "the file name alone";
    std::vector<TCustomLookup> lookups = ReadCustomLookups(reg, folder);
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_EQ(lookups[0].Caption, "Letter &Indicators");
    EXPECT_EQ(lookups[0].Path, folder + "/LETIND.txt");
    EXPECT_EQ(lookups[1].Path, folder + "/Mine");
    WriteCustomLookups(reg, {lookups[1]});
    lookups = ReadCustomLookups(reg, folder);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].Caption, "Mine");
}

} // namespace
