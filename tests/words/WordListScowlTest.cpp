#include "words/WordListScowl.h"

#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "words/WordList.h"

#include <gtest/gtest.h>

namespace {

class WordListScowlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::pair<std::string, std::string>> lists = {
            {"english-words.10", "cat\ncat's\ndog\n"},
            {"english-words.60", "dog\ncaf\xc3\xa9\nna\xc3\xafve\n"},
            {"english-words.80", "ice cream\n"},
            {"english-words.95", "zyzzyva\nca\xc5\xb5l\n" + std::string(51, 'a') + "\n"},
            {"american-words.10", "color\n"},
            {"british-words.10", "colour\n"},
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
    const std::string path = output.File("Word Lists/Default.lst");
    MakeScowlWordList(scowl.Path().string(), path);
    TWordList list(path);
    EXPECT_EQ(list.CharSet(), 0u);
    EXPECT_EQ(list.LetterMap(), DefaultLetterMap(0));
    const std::map<std::string, int> expected = {
        {"cat", 100},      {"dog", 100},      {"caf\xe9", 30}, {"na\xefve", 30},
        {"ice cream", 10}, {"zyzzyva", 0},    {"color", 95},   {"colour", 94},
        {"aluminum", 5},   {"aluminium", 14}, {"favour", 13},
    };
    EXPECT_EQ(AllScores(list), expected);
    EXPECT_EQ(output.Names(), std::vector<std::string>{"Word Lists"});

    // At the first start the variety flags in the scores pick the user's spellings.
    struct Variety
    {
        int variety;
        int color;
        int colour;
        int favour;
        int cat;
        int cafe;
    };
    for (const Variety v : {Variety{0, 50, 3, 25, 50, 25}, Variety{1, 3, 50, 25, 50, 25},
                            Variety{2, 50, 50, 25, 50, 25}}) {
        SCOPED_TRACE(v.variety);
        MakeScowlWordList(scowl.Path().string(), path);
        TWordList fresh(path);
        fresh.ApplySpellingVariant(v.variety);
        auto scores = AllScores(fresh);
        EXPECT_EQ(scores["color"], v.color);
        EXPECT_EQ(scores["colour"], v.colour);
        EXPECT_EQ(scores["favour"], v.favour);
        EXPECT_EQ(scores["cat"], v.cat);
        EXPECT_EQ(scores["caf\xe9"], v.cafe);
    }
}

TEST_F(WordListScowlTest, AFolderWithoutListsIsAnError)
{
    TempFolder empty;
    EXPECT_THROW(MakeScowlWordList(empty.Path().string(), output.File("Default.lst")), EQvError);
    EXPECT_EQ(output.Names(), std::vector<std::string>{});
}

} // namespace
