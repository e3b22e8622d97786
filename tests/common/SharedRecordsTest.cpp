/*
 * Exercises the small record and list classes: the grid size read from a template file, a list of
 * counted texts, a sorted list of string pairs and a string list in byte order. The template tests
 * write their bytes into a temporary folder made for each test. The list tests run in memory and
 * concentrate on what sorting does to order, to equal strings and to references already handed
 * out.
 */
#include "common/Exceptions.h"
#include "common/IntList.h"
#include "common/Template.h"
#include "common/TwoWordStringList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

class TemplateFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qv-template-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string &bytes)
    {
        const std::string path = (folder_ / "grid.ctm").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path folder_;
};

} // namespace

// The size is two little-endian 32-bit numbers after 12 header bytes: 0x0D is 13 and 0x0F is 15.
// The explicit length of 8 is needed because the literal contains zero bytes.
TEST_F(TemplateFile, ReadsWidthAndHeightAfterTheHeader)
{
    const std::string header(12, 'H');
    const std::string size("\x0D\0\0\0\x0F\0\0\0", 8);
    const TTemplate fromTemplate(Write(header + size + "rest of the grid section"));
    const TTemplate::TGridSize grid = fromTemplate.ReadGridSize();
    EXPECT_EQ(grid.Width, 13);
    EXPECT_EQ(grid.Height, 15);
}

TEST_F(TemplateFile, ShortOrMissingFilesFailClearly)
{
    // 12 + 5 = 17 bytes hold the width but just one byte of the height.
    const TTemplate shortFile(Write(std::string(12, 'H') + std::string("\x0D\0\0\0\x0F", 5)));
    EXPECT_THROW(shortFile.ReadGridSize(), EStreamError);
    const TTemplate emptyFile(Write(""));
    EXPECT_THROW(emptyFile.ReadGridSize(), EStreamError);
    // Construction must succeed even for a missing file, since it stands outside the expectation.
    // The error comes from ReadGridSize, and its type tells a missing file from a short one.
    const TTemplate missing("/nonexistent/folder/grid.ctm");
    EXPECT_THROW(missing.ReadGridSize(), EFileError);
}

// The first argument is the sort key, in rising order: 7, 2, 5 becomes 2, 5, 7. Text searches
// compare case, so "Th" finds neither "TH" nor another entry.
TEST(IntList, FindsTextsExactlyAndSortsByCount)
{
    TIntList list;
    list.Add(7, "QU", 1);
    list.Add(2, "TH", 2);
    list.Add(5, "qu", 3);
    EXPECT_EQ(list.IndexOfText("qu"), 2);
    EXPECT_EQ(list.IndexOfText("Th"), -1);
    // Taken before the sort, when "QU" is at index 0; afterwards it is last, yet the reference
    // must still show it.
    TIntItem &kept = list.GetItem(0);
    list.SortByCount();
    EXPECT_TRUE(list.Sorted);
    EXPECT_EQ(list.GetText(0), "TH");
    EXPECT_EQ(list.GetItem(1).Tag, 3);
    EXPECT_EQ(kept.Text, "QU"); // items are owned objects that stay where they are
    EXPECT_THROW(list.GetItem(3), std::out_of_range);

    TIntList single;
    single.Add(1, "A", 0);
    single.SortByCount();
    EXPECT_TRUE(single.Sorted);
    EXPECT_EQ(single.GetText(0), "A");
}

TEST(TwoWordStringList, PairsMoveTogetherAndRepeatedFirstsReplaceTheSecond)
{
    TTwoWordStringList pairs;
    pairs.Duplicates = dupAccept;
    // "PEAR" is added first, so the later checks prove that each second string travelled with its
    // first.
    pairs.AddPair("PEAR", "pear\x05");
    pairs.AddPair("APPLE", "apple\x09");
    pairs.AddPair("Apple", "Apple\x01");
    pairs.SetSorted(true);
    EXPECT_EQ(pairs.GetPair(0).First, "APPLE");
    EXPECT_EQ(pairs.GetPair(0).Second, "apple\x09");
    EXPECT_EQ(pairs.GetPair(1).Second, "Apple\x01");
    EXPECT_EQ(pairs.GetPair(2).Second, "pear\x05");

    // From here an equal first string adds no entry: AddPair returns the index of the existing
    // one, 2, and puts the new second string there.
    pairs.Duplicates = dupIgnore;
    EXPECT_EQ(pairs.AddPair("PEAR", "pear\x50"), 2);
    EXPECT_EQ(pairs.Count(), 3);
    EXPECT_EQ(pairs.GetPair(2).Second, "pear\x50");
    EXPECT_EQ(pairs.IndexOf("apple"), -1); // byte order, case counts
    // A sorted list chooses positions itself, so inserting at a given index is refused.
    EXPECT_THROW(pairs.Insert(0, "X"), std::logic_error);
    pairs.Delete(0);
    EXPECT_EQ(pairs.GetPair(0).First, "Apple");
}

// Order follows byte values: 0x42 for "B", 0x62 for "b", then 0xE9. Equal strings keep the order
// in which they were added, so Find lands on the "b" with object 1 and the one with object 4
// follows it.
TEST(NonAnsiStringList, IgnoresTheLocaleAndKeepsTheFirstOfEqualStrings)
{
    TNonAnsiStringList list;
    list.SetSorted(true);
    list.Duplicates = dupAccept;
    list.AddObject("b", 1);
    list.AddObject("B", 2);
    list.AddObject("\xE9", 3);
    list.AddObject("b", 4);
    EXPECT_EQ(list.Get(0), "B");
    EXPECT_EQ(list.Get(3), "\xE9"); // high bytes after all ASCII
    int index = -1;
    ASSERT_TRUE(list.Find("b", index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.Objects(index), 1);
    EXPECT_EQ(list.Objects(2), 4);
}
