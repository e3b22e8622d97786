/*
 * Checks how the custom colours are kept: as a list of Name=Hex entries, joined into one
 * comma-separated text and stored as a single registry value. The tests go from the text format to
 * the sixteen colour slots and then to a full round trip through a registry kept in a scratch
 * folder. CustomColorList is shared by the whole process, so the last test empties it when done.
 */
#include "common/CustomColors.h"

#include "ScratchFolder.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using Items = std::vector<std::string>;

TEST(CustomColors, CommaTextBothWays)
{
    struct Case
    {
        Items items;
        std::string text;
    };
    // An item with a blank, comma or quote is put in quotes and its inner quotes are doubled. An
    // empty item is written as "" so that it is not lost.
    const Case cases[] = {
        {{}, ""},
        {{"ColorA=FFFFFF", "ColorB=FFFFFFFF"}, "ColorA=FFFFFF,ColorB=FFFFFFFF"},
        {{"with blank", "a,b", "say \"hi\"", ""}, R"("with blank","a,b","say ""hi""","")"},
        {{"x", "", "y"}, R"(x,"",y)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToCommaText(c.items), c.text);
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text;
    }
}

TEST(CustomColors, CommaTextAsOthersWriteIt)
{
    struct Case
    {
        std::string text;
        Items items;
    };
    // Reading accepts more than writing produces: a blank separates items too, a comma at the end
    // adds an empty item, an open quote runs to the end of the text, and text right after a
    // closing quote starts a new item.
    const Case cases[] = {
        {"a b", {"a", "b"}}, {" a , b ", {"a", "b"}}, {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},   {"\"open", {"open"}},    {"\"a\"b", {"a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text;
}

TEST(CustomColors, SlotsOfTheList)
{
    // Slots go by the letter in the name, not by position: ColorA is slot 0 and ColorP slot 15. A
    // missing, empty or unreadable value gives clNone, as FFFFFFFF does.
    const Items list = {"ColorA=FF",  "ColorC=808080", "ColorB=FFFFFFFF",
                        "ColorD=xyz", "ColorE=",       "ColorP=FFFFFF"};
    struct Case
    {
        int slot;
        TColor color;
    };
    const Case cases[] = {{0, 0xFF},   {1, clNone}, {2, 0x808080}, {3, clNone},
                          {4, clNone}, {5, clNone}, {15, 0xFFFFFF}};
    for (const Case &c : cases)
        EXPECT_EQ(CustomColorAt(list, c.slot), c.color) << c.slot;

    // Four colours go in and sixteen entries come out; the rest are filled with clNone, written
    // FFFFFFFF.
    const Items entries = CustomColorEntries({0xFF, clNone, 0x808080, clWindowText});
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[0], "ColorA=FF");
    EXPECT_EQ(entries[1], "ColorB=FFFFFFFF");
    EXPECT_EQ(entries[2], "ColorC=808080");
    EXPECT_EQ(entries[3], "ColorD=0") << "system colours are kept as their RGB value";
    EXPECT_EQ(entries[15], "ColorP=FFFFFFFF");
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(CustomColorAt(entries, slot), CustomColorAt(list, slot));
}

TEST(CustomColors, TheListGoesToTheRegistryAndBack)
{
    streams_test::ScratchFolder folder;
    SetRegistryFolder(HKEY_CURRENT_USER, folder.File("user"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
        // The old content shows that reading a missing value empties the list instead of leaving
        // it.
        CustomColorList = {"stale"};
        ReadCustomColors(reg);
        EXPECT_TRUE(CustomColorList.empty());
        WriteCustomColors(reg);
        EXPECT_FALSE(reg.ValueExists("Custom Colors")) << "an empty list is not written";
        CustomColorList = CustomColorEntries({0x123456});
        WriteCustomColors(reg);
    }
    // The key above is closed by the end of its block. Unloading the hives and clearing the list
    // then means that what is read next comes from the stored file, not from memory.
    UnloadRegistryHives();
    CustomColorList.clear();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    EXPECT_EQ(reg.ReadString("Custom Colors").substr(0, 31), "ColorA=123456,ColorB=FFFFFFFF,C");
    ReadCustomColors(reg);
    EXPECT_EQ(CustomColorList, CustomColorEntries({0x123456}));
    CustomColorList.clear();
    UnloadRegistryHives();
}
