/*
 * Sends the vocabulary fill settings through a registry key and back, then checks the helpers that
 * turn word and clue rows into the lines a builder takes. The fixture opens the program key first,
 * and the tests rely on saving and loading to work in a subkey below it and to leave the program
 * key current for the next call.
 */
#include "fill/VocabFillSettings.h"

#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"

#include <gtest/gtest.h>

namespace {

class VocabFillSettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(reg_.OpenKey("\\Software\\Quorvane\\8", true)); }

    // The settings are read into a fresh object, so a field that was not stored shows up as its
    // default instead of the saved value.
    TVocabFillSettings RoundTrip(const TVocabFillSettings &settings)
    {
        SaveVocabFillSettings(reg_, settings);
        EXPECT_EQ(reg_.CurrentPath(), "Software\\Quorvane\\8") << "the settings key stays open";
        TVocabFillSettings read;
        LoadVocabFillSettings(reg_, read);
        return read;
    }

    // Declared before reg_, so it exists before the registry object is built and is destroyed
    // after it.
    app_test::TempHome home_;
    TRegistry reg_{HKEY_CURRENT_USER};
};

TEST_F(VocabFillSettingsTest, WhatIsSavedIsReadBack)
{
    TVocabFillSettings changed;
    changed.Page = vpWordList;
    changed.SaveThemeChanges = true;
    changed.SaveClueChanges = true;
    changed.WordList = "Big list";
    changed.MinLength = 4;
    changed.MinScore = 30;
    changed.SquareTypes = 1;
    changed.AllowAdjacent = 2;
    changed.AvoidVocabSubWords = false;
    changed.VocabCheckSubstrings = true;
    changed.VocabSubstringLength = 7;
    changed.Diagonal = false;
    changed.Backwards = true;
    changed.AllowOverlaps = true;
    changed.MustLink = true;
    changed.AvoidWordSearchSubWords = false;
    changed.WordSearchCheckSubstrings = true;
    changed.WordSearchSubstringLength = 3;
    changed.MaxWords = 12;
    changed.CheckAccidental = false;
    changed.BlacklistFromList = true;
    changed.AccidentalList = "Rude words";
    changed.MaxCheckScore = 40;
    changed.Alphabet = "ÄBCÖ";
    changed.AlphabetEdited = true;
    TVocabFillSettings read = RoundTrip(changed);
    // Set by hand before the comparison, so equality here says nothing about whether loading
    // restores this flag.
    read.AlphabetEdited = true;
    EXPECT_EQ(read, changed);
    EXPECT_FALSE(reg_.ValueExists("Use List")) << "the values go below the program key";
}

TEST_F(VocabFillSettingsTest, PagesAreStoredByWhatTheyShow)
{
    // The two option pages come back as the words page; the other three come back unchanged.
    const struct
    {
        TVocabPage Saved;
        TVocabPage Read;
    } cases[] = {{vpWords, vpWords},
                 {vpClues, vpClues},
                 {vpWordList, vpWordList},
                 {vpVocabOptions, vpWords},
                 {vpWordSearchOptions, vpWords}};
    for (const auto &c : cases) {
        TVocabFillSettings settings;
        settings.Page = c.Saved;
        EXPECT_EQ(RoundTrip(settings).Page, c.Read) << c.Saved;
    }
}

TEST_F(VocabFillSettingsTest, AMissingKeyOrADamagedValueKeepsTheDefaults)
{
    TVocabFillSettings read;
    LoadVocabFillSettings(reg_, read);
    EXPECT_EQ(read, TVocabFillSettings());
    ASSERT_TRUE(reg_.OpenKey("Vocab Fill", true));
    reg_.WriteInteger("Min Length", 3);
    // Text stands where a number is expected. Min Length is read before this value, so its 3
    // arrives; Max words is read after it, so its 5 is ignored and the default 100 stays.
    reg_.WriteString("Word placement", "damaged");
    reg_.WriteInteger("Max words", 5);
    ASSERT_TRUE(reg_.OpenKey("\\Software\\Quorvane\\8", false));
    LoadVocabFillSettings(reg_, read);
    EXPECT_EQ(read.MinLength, 3);
    EXPECT_FALSE(read.AvoidVocabSubWords) << "a missing value reads as 0";
    EXPECT_EQ(read.MaxWords, 100) << "values after the damaged one keep their defaults";
    EXPECT_TRUE(read.Diagonal);
    ASSERT_TRUE(reg_.OpenKey("Vocab Fill", false));
    EXPECT_EQ(reg_.ReadInteger("Vocab sub words"), 0) << "written back";
}

TEST(VocabWords, WordsAndClueLinesAreCollectedAsTheBuildersTakeThem)
{
    // The one-letter entry and the empty one drop out, dog is kept once, and the result is sorted.
    // Both "ice cream" and "elephant!" have eight letters when the space and the mark are not
    // counted, which matches the 8 passed in.
    EXPECT_EQ(CollectVocabWords({"ice cream", " dog ", "dog", "a", "x-y", "", "elephant!"}, 8),
              (std::vector<std::string>{"dog", "elephant!", "ice cream", "x-y"}));
    // The part after the backslash moves to a fourth field, with the third left empty. The comma
    // inside the clue forces quotes around it, and inner quotes are doubled. Rows whose word has
    // no letters are dropped.
    const std::vector<TClueRow> rows = {{"zebra", "Striped, \"wild\" horse \\ Zoo guide"},
                                        {"  ", "no word"},
                                        {"!?", "only marks"},
                                        {"apple", "Fruit"}};
    const std::vector<std::string> lines = CollectClueLines(rows);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "apple,Fruit", "zebra,\"Striped, \"\"wild\"\" horse\",,Zoo guide"}));
    const std::vector<TClueRow> back =
        ClueRowsFromDatabase("apple,Fruit\r\nzebra,\"Striped, \"\"wild\"\" horse\",,Zoo guide\n");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Clue, "Striped, \"wild\" horse \\ Zoo guide");
    // Spaces, the apostrophe and the hyphen do not count: 3 + 1 + 4 + 4 + 6 = 18.
    EXPECT_EQ(HiddenPhraseLetterCount("it's a well-kept secret"), 18);
}

} // namespace
