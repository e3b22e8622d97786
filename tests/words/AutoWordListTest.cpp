/*
 * Checks lists of words of one length: which words fit a pattern, how matches arrive in batches,
 * which words a score limit keeps, and what score a word ends up with. The fixture writes two
 * small scored list files to a temporary folder and opens them anew for each test. The tests build
 * their lists from those files, from strings in memory, or by merging theme words into the base
 * list.
 */
#include "words/AutoWordList.h"

#include "WordListTestSupport.h"
#include "common/WordFormat.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Lets the cases use "?" for an open letter: "C?T" becomes C, UnfilledLetterCode, T.
std::string pattern(std::string text)
{
    for (char &c : text)
        if (c == '?')
            c = UnfilledLetterCode;
    return text;
}

// Copies exactly length bytes per candidate, so nothing here depends on a terminator. The set
// makes the comparison independent of the order in the batch.
std::set<std::string> batchWords(const TCandidateRecord &record, int length)
{
    std::set<std::string> words;
    for (const unsigned char *word : record.Candidates)
        words.insert(std::string(reinterpret_cast<const char *>(word), length));
    return words;
}

class AutoWordListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteListFile(
            folder_.File("base.lst"),
            {{"cat", 30}, {"cot", 60}, {"cut", 10}, {"dog", 50}, {"ice cream", 40}, {"eat", 20}});
        WriteListFile(folder_.File("theme.lst"), {{"dog", 5}, {"emu", 7}});
        base_ = std::make_unique<TWordList>(folder_.File("base.lst"));
        theme_ = std::make_unique<TWordList>(folder_.File("theme.lst"));
    }

    // Declared before the lists, so it is destroyed after them.
    TempFolder folder_;
    std::unique_ptr<TWordList> base_;
    std::unique_ptr<TWordList> theme_;
};

TEST_F(AutoWordListTest, MatchesPatternsAndSkipsUsedWords)
{
    TAutoWordList list(3, *base_, 0, false, {});
    struct Case
    {
        const char *pattern;
        std::set<std::string> words;
    } cases[] = {
        {"C?T", {"CAT", "COT", "CUT"}},
        {"??T", {"CAT", "COT", "CUT", "EAT"}},
        {"D??", {"DOG"}},
        {"X??", {}},
        {"?O?", {"COT", "DOG"}},
    };
    for (const Case &c : cases) {
        TCandidateRecord record;
        const bool found = list.FetchMatches(record, pattern(c.pattern), false);
        EXPECT_EQ(found, !c.words.empty()) << c.pattern;
        EXPECT_EQ(batchWords(record, 3), c.words) << c.pattern;
        EXPECT_EQ(record.Estimate, static_cast<int>(c.words.size())) << c.pattern;
        EXPECT_EQ(HasMatchingWord(&list, pattern(c.pattern)), !c.words.empty()) << c.pattern;
    }
    // Writing 0 at index 2 takes COT alone out of the matches: asking for it by name fails, while
    // C?T still succeeds through CAT and CUT.
    list.Word(list.Find("COT"))[2] = 0;
    EXPECT_FALSE(HasMatchingWord(&list, "COT"));
    EXPECT_TRUE(HasMatchingWord(&list, pattern("C?T")));
    EXPECT_FALSE(HasMatchingWord(nullptr, "CAT"));
}

TEST_F(AutoWordListTest, MinimumScoresKeepAtLeastOrAtMost)
{
    // A positive limit is a floor and a negative one a ceiling at its absolute value, both
    // inclusive: 30 keeps CAT at exactly 30, and -20 keeps EAT at exactly 20.
    EXPECT_EQ(TAutoWordList(3, *base_, 30, false, {}).Count(), 3);  // CAT COT DOG
    EXPECT_EQ(TAutoWordList(3, *base_, -20, false, {}).Count(), 2); // CUT EAT
    EXPECT_EQ(TAutoWordList(8, *base_, 0, false, {}).Count(), 1);   // ICECREAM
    EXPECT_EQ(TAutoWordList(4, *base_, 0, false, {}).Count(), 0);
}

TEST_F(AutoWordListTest, ABatchOfAHugeRangeEstimatesTheRest)
{
    std::vector<std::string> lines;
    // The three last letters are the base 26 digits of i, lowest first, so the 1000 words all
    // differ: 703 gives ABBB.
    for (int i = 0; i < 1000; ++i)
        lines.push_back(std::string("A") + static_cast<char>('A' + i % 26) +
                        static_cast<char>('A' + i / 26 % 26) + static_cast<char>('A' + i / 676));
    auto list = TAutoWordList::CreateFromStrings(0, 4, lines, false, false);
    ASSERT_EQ(list->Count(), 1000);
    TCandidateRecord record;
    ASSERT_TRUE(list->FetchMatches(record, pattern("????"), false));
    EXPECT_EQ(record.Count, CandidateBatchSize);
    EXPECT_TRUE(record.More);
    EXPECT_EQ(record.Estimate, 1000);
    int total = record.Count;
    // Passing true goes on after the previous batch instead of starting again, so the batches must
    // add up to 1000 with the first one included.
    while (list->FetchMatches(record, pattern("????"), true))
        total += record.Count;
    EXPECT_EQ(total, 1000);
}

TEST_F(AutoWordListTest, StringListsKeepDisplayFormsAndScoreFifty)
{
    // Both strings come down to ICECREAM once the text after the comma, the space and the hyphen
    // are gone; the first spelling is the one kept.
    auto list = TAutoWordList::CreateFromStrings(0, 8, {"ice cream,a cold dessert", "Ice-cream,x"},
                                                 true, false);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetWordForm(list->Word(0)), "ice cream");
    EXPECT_EQ(list->Score(0), 50);
    EXPECT_EQ(
        TAutoWordList::CreateFromStrings(0, 8, {"ice cream", "ice cream"}, false, true)->Count(),
        2);
}

TEST_F(AutoWordListTest, AThemeWordKeepsItsThemeScore)
{
    auto merged = TThemeWOrdList::CreateMerged(3, *base_, theme_.get(), nullptr, 0, {});
    EXPECT_EQ(merged->Score(merged->Find("DOG")), 5 + ThemeScoreOffset);
    EXPECT_EQ(merged->Score(merged->Find("EMU")), 7 + ThemeScoreOffset);
    EXPECT_EQ(merged->Score(merged->Find("CAT")), 30);
    const std::vector<std::string> strings{"dog", "gnu"};
    auto fromStrings = TThemeWOrdList::CreateMerged(3, *base_, nullptr, &strings, 0, {});
    EXPECT_EQ(fromStrings->Score(fromStrings->Find("DOG")), 50 + ThemeScoreOffset);
    EXPECT_EQ(fromStrings->Score(fromStrings->Find("GNU")), 50 + ThemeScoreOffset);
    // Five words of three letters come from the base list and GNU is added; DOG is in both and
    // counts once.
    EXPECT_EQ(fromStrings->Count(), 6);
}

} // namespace
