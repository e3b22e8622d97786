#include "FinderTestWords.h"
#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "words/Finder.h"
#include "words/WordList.h"

#include <gtest/gtest.h>

namespace {

const std::string Vowels = "[AEIOU]";

/// The British word list written to a list file, and the same words held in memory.
class FinderWordListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ScoredWords scored;
        for (const finder_test::TScoredWord &w :
             finder_test::ReadDictionary("/usr/share/dict/british-english")) {
            const int letters = CountLetters(w.word);
            if (letters >= 1 && letters <= MaxWordLetters) {
                scored.emplace_back(w.word, w.score);
                memoryWords_.push_back(w);
            }
        }
        path_ = folder_.File("British.lst");
        WriteListFile(path_, scored);
    }

    static std::vector<std::string> Sorted(const TFoundWords &found)
    {
        std::vector<std::string> words;
        for (const TFoundWord &f : found)
            words.push_back(f.Word + "/" + std::to_string(f.Score));
        std::sort(words.begin(), words.end());
        return words;
    }

    TempFolder folder_;
    std::string path_;
    std::vector<finder_test::TScoredWord> memoryWords_;
};

} // namespace

TEST_F(FinderWordListTest, AListFileGivesTheSameWordsAsTheWordsInMemory)
{
    TWordList list(path_);
    // Blocks this large are read in several pieces.
    uint32_t largest = 0;
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        largest = std::max(largest, list.RunEnd(letters, 255) - list.RunStart(letters, ' '));
    EXPECT_GT(largest, 64u * 1024);
    finder_test::TMemoryWordSource memory(memoryWords_, UpperCaseLetterMap());
    for (const char *pattern : {"C?T", "*ING", "S*[AE]T*", "@#@#@", "*'S", "^(UN|RE).*ABLE$",
                                "Q([^U]|$)", ";A??", "X*"}) {
        TWordFinder fromFile, fromMemory;
        fromFile.SetPattern(list, pattern, Vowels);
        fromMemory.SetPattern(memory, pattern, Vowels);
        TFoundWords fileWords, memoryWords;
        fromFile.FindWords(list, fileWords, false, 0, 1, 50);
        fromMemory.FindWords(memory, memoryWords, false, 0, 1, 50);
        EXPECT_FALSE(fileWords.empty()) << pattern;
        EXPECT_EQ(Sorted(fileWords), Sorted(memoryWords)) << pattern;
        EXPECT_EQ(fromFile.AnyMatch(list, 1, 50), true) << pattern;
    }
}

TEST_F(FinderWordListTest, ADamagedLetterCountIsSkippedAndTheRestFound)
{
    {
        TWordList list(path_);
        const uint32_t start = list.RunStart(3, ' ');
        const uint32_t end = list.RunEnd(3, 255);
        std::string bytes = ReadWholeFile(path_);
        for (uint32_t i = start; i < end; ++i)
            bytes[i] = (i - start) % 3 == 0 ? '\x81' : '\xFF';
        WriteWholeFile(path_, bytes);
    }
    TWordList list(path_);
    finder_test::TMemoryWordSource memory(memoryWords_, UpperCaseLetterMap());
    TWordFinder finder;
    finder.SetPattern(list, "*AT", Vowels);
    TFoundWords fileWords, twoLetters, fourAndMore;
    finder.FindWords(list, fileWords, true, 0, 1, 50);
    finder.FindWords(memory, twoLetters, true, 0, 1, 2);
    finder.FindWords(memory, fourAndMore, true, 0, 4, 50);
    twoLetters.insert(twoLetters.end(), fourAndMore.begin(), fourAndMore.end());
    EXPECT_EQ(Sorted(fileWords), Sorted(twoLetters));
}

TEST_F(FinderWordListTest, AMissingListFileReachesTheCaller)
{
    TWordList list(path_);
    TWordFinder finder;
    finder.SetPattern(list, "C?T", Vowels);
    std::filesystem::remove(path_);
    TFoundWords found;
    EXPECT_THROW(finder.FindWords(list, found, false, 0, 1, 50), EFileError);
}
