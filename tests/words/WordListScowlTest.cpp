/*
 * Checks how a word list is made from a folder of text files named by variety and size, and how it
 * is then rescored for other spellings. SetUp writes small source lists into one temporary folder;
 * the tests build their list in a second one and read back its words, scores and bytes. A new list
 * starts out with American spellings in use, and ApplySpellingVariant works on from there.
 */
#include "words/WordListScowl.h"

#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "words/WordList.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class WordListScowlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Some entries are there to be left out: "cat's", the word with the letter c5 b5, the one
        // of 51 letters and the whole Canadian list. The accented words are UTF-8 here but come
        // back with one byte per letter, c3 a9 turning into e9.
        const std::vector<std::pair<std::string, std::string>> lists = {
            {"english-words.10", "cat\ncat's\ndog\n"},
            {"english-words.60", "dog\ncaf\xc3\xa9\nna\xc3\xafve\n"},
            {"english-words.80", "ice cream\n"},
            {"english-words.95", "zyzzyva\nca\xc5\xb5l\n" + std::string(51, 'a') + "\n"},
            {"american-words.10", "color\n"},
            {"british-words.10", "colour\n"},
            {"american-words.50", "honor\n"},
            {"british-words.50", "honour\n"},
            {"american-words.95", "aluminum\n"},
            {"british-words.70", "aluminium\nfavour\n"},
            {"american-words.70", "favour\n"},
            {"canadian-words.10", "ignored\n"},
        };
        for (const auto &[name, text] : lists)
            WriteWholeFile(scowl.File(name), text);
    }

    TempFolder scowl;
    TempFolder output;
};

TEST_F(WordListScowlTest, ScoresWordsBySizeAndVariety)
{
    // The subfolder does not exist yet, so making the list has to create it.
    const std::string path = output.File("Word Lists/Default.lst");
    MakeScowlWordList(scowl.Path().string(), path);
    TWordList list(path);
    EXPECT_EQ(list.CharSet(), 0u);
    EXPECT_EQ(list.LetterMap(), DefaultLetterMap(0));
    // Made for American English: the British spellings are set aside under 30, keeping their
    // tier in the tens and their flags in the last digit.
    const std::map<std::string, int> expected = {
        {"cat", 100},    {"dog", 100},     {"caf\xe9", 30}, {"na\xefve", 30}, {"ice cream", 10},
        {"zyzzyva", 0},  {"color", 95},    {"colour", 24},  {"honor", 45},    {"honour", 14},
        {"aluminum", 5}, {"aluminium", 4}, {"favour", 20},
    };
    // The size in a file's name sets the score: 10 gives 100, 60 gives 30, 80 gives 10 and 95
    // gives 0. dog is in sizes 10 and 60 and keeps the better 100. favour is in both the American
    // and the British list of size 70 and scores 20, like a word common to both.
    EXPECT_EQ(AllScores(list), expected);
    EXPECT_EQ(output.Names(), std::vector<std::string>{"Word Lists"});
}

TEST_F(WordListScowlTest, OffensiveWordsStayOutOfEveryFill)
{
    const std::string blacklist = output.File("blacklist.txt");
    // Mixes both kinds of line ending, a blank line and capitals: "DOG" must still match the
    // stored "dog".
    WriteWholeFile(blacklist, "DOG\r\ncolour\n\n");
    const std::string path = output.File("Default.lst");
    MakeScowlWordList(scowl.Path().string(), path, ReadOffensiveWords(blacklist));
    TWordList list(path);
    auto scores = AllScores(list);
    EXPECT_EQ(scores["dog"], 0);
    EXPECT_EQ(scores["colour"], 0);
    EXPECT_EQ(scores["cat"], 100);
    EXPECT_THROW(ReadOffensiveWords(output.File("missing.txt")), EQvError);
}

TEST_F(WordListScowlTest, TheFirstStartPicksTheUsersSpellings)
{
    struct Variety
    {
        int variety;
        std::map<std::string, int> scores;
    };
    const Variety varieties[] = {
        {1,
         {{"color", 25},
          {"colour", 74},
          {"honor", 15},
          {"honour", 44},
          {"aluminum", 5},
          {"aluminium", 4},
          {"favour", 20},
          {"cat", 100}}},
        {2,
         {{"color", 95},
          {"colour", 74},
          {"honor", 45},
          {"honour", 44},
          {"aluminum", 5},
          {"aluminium", 4},
          {"favour", 20},
          {"cat", 100}}},
        {3, {{"color", 25}, {"colour", 74}, {"honor", 15}, {"honour", 44}}},
    };
    const std::string path = output.File("Default.lst");
    for (const Variety &v : varieties) {
        SCOPED_TRACE(v.variety);
        MakeScowlWordList(scowl.Path().string(), path);
        TWordList list(path);
        list.ApplySpellingVariant(v.variety);
        auto scores = AllScores(list);
        for (const auto &[word, score] : v.scores)
            EXPECT_EQ(scores[word], score) << word;
        // Rescoring has to be repeatable: under variety 1 color drops from 95 to 25, and a second
        // pass must leave it at 25.
        const std::string rescored = ReadWholeFile(path);
        list.ApplySpellingVariant(v.variety);
        EXPECT_EQ(ReadWholeFile(path), rescored) << "a second rescoring changes nothing";
    }
}

TEST_F(WordListScowlTest, TheVarietyTheListWasMadeForLeavesItUntouched)
{
    const std::string path = output.File("Default.lst");
    MakeScowlWordList(scowl.Path().string(), path);
    const std::string made = ReadWholeFile(path);
    // The time is taken as well as the bytes, because a rewrite with equal content would pass the
    // byte comparison.
    const auto madeTime = std::filesystem::last_write_time(path);
    TWordList list(path);
    list.ApplySpellingVariant(0);
    EXPECT_EQ(ReadWholeFile(path), made);
    EXPECT_EQ(std::filesystem::last_write_time(path), madeTime) << "not even rewritten";
    EXPECT_EQ(output.Names(), std::vector<std::string>{"Default.lst"});
}

TEST_F(WordListScowlTest, AFolderWithoutListsIsAnError)
{
    TempFolder empty;
    EXPECT_THROW(MakeScowlWordList(empty.Path().string(), output.File("Default.lst")), EQvError);
    // The error must come before anything is written, so not even an empty list is left in the
    // output folder.
    EXPECT_EQ(output.Names(), std::vector<std::string>{});
}

} // namespace
