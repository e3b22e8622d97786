/*
 * Searches the same words through a list file on disk and through an array in memory, and expects
 * the same result from both. SetUp filters the system's British dictionary and feeds both sides
 * from it. FindInBoth runs the two searches with equal arguments and compares them in order, while
 * the tests vary the pattern, the letter map, the grouping by length and the cap. Two further
 * tests spoil part of the file or remove it, and look at what the finder then does.
 */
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
            // Both sides take the word or neither does; a word kept on one side alone would show
            // up as a false difference.
            if (letters >= 1 && letters <= MaxWordLetters) {
                scored.emplace_back(w.word, w.score);
                memoryWords_.push_back(w);
            }
        }
        path_ = folder_.File("British.lst");
        WriteListFile(path_, scored);
    }

    // Writes each hit as word and score, such as CAT/50, and sorts the lot, so that results
    // gathered in a different order still compare equal while a wrong score does not.
    static std::vector<std::string> Sorted(const TFoundWords &found)
    {
        std::vector<std::string> words;
        for (const TFoundWord &f : found)
            words.push_back(std::string(f.Word) + "/" + std::to_string(f.Score));
        std::sort(words.begin(), words.end());
        return words;
    }

    TempFolder folder_;
    std::string path_;
    std::vector<finder_test::TScoredWord> memoryWords_;
};

// A list file is searched through its own loops: entries decoded in place, runs passed over
// when they lack a character every match needs, first characters read from the index. The words
// in memory go through the plain loop. Both must find the same words.
const char *const Patterns[] = {
    "C?T",
    "*ING",
    "S*[AE]T*",
    "@#@#@",
    "*'S",
    "*Q^U*",
    "*Q*",
    "*ZZ*",
    "*A*E*I*O*U*",
    "^[AEIOU]*",
    "[XZ]*",
    "*[XZ]",
    "**",
    "?*",
    "???",
    ";A??",
    ";*'*",
    ":*'s",
    "X*",
    "*\xE9*",
    "?'S",
    "*'?",
    "^(UN|RE).*ABLE$",
    "Q([^U]|$)",
    "^[^AEIOU]{6,}$",
    "(.)\\1\\1",
    "ING$",
    "^X.*S$",
    "^(?i)x",
    "\\Aqu",
    "^[#@]{10}$",
    "'S$",
    ";:*^'s",
    "^\xC9",
};

// Gives the words found in the file, and sets differ when the memory search gave other words,
// other scores or another order, as the two vectors are compared unsorted. The default cap of 0
// does not mean no words: callers that leave it out still expect hits.
std::vector<std::string> FindInBoth(TWordList &list, finder_test::TMemoryWordSource &memory,
                                    const std::string &pattern, bool byLength, bool &differ,
                                    int cap = 0)
{
    TWordFinder fromFile, fromMemory;
    fromFile.SetPattern(list, pattern, Vowels);
    fromMemory.SetPattern(memory, pattern, Vowels);
    TFoundWords fileWords, memoryWords;
    fromFile.FindWords(list, fileWords, byLength, cap, 1, 50);
    fromMemory.FindWords(memory, memoryWords, byLength, cap, 1, 50);
    std::vector<std::string> found, inMemory;
    for (const TFoundWord word : fileWords)
        found.push_back(std::string(word.Word) + "/" + std::to_string(word.Score));
    for (const TFoundWord word : memoryWords)
        inMemory.push_back(std::string(word.Word) + "/" + std::to_string(word.Score));
    differ = found != inMemory;
    return found;
}

} // namespace

TEST_F(FinderWordListTest, AListFileGivesTheSameWordsAsTheWordsInMemory)
{
    TWordList list(path_);
    // Blocks this large are read in several pieces.
    uint32_t largest = 0;
    // The longest block of one letter count has to pass 65536 bytes, or reading in pieces would go
    // untested.
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        largest = std::max(largest, list.RunEnd(letters, 255) - list.RunStart(letters, ' '));
    EXPECT_GT(largest, 64u * 1024);
    finder_test::TMemoryWordSource memory(memoryWords_, UpperCaseLetterMap());
    for (const char *pattern : Patterns) {
        for (const bool byLength : {false, true}) {
            bool differ = false;
            const std::vector<std::string> found =
                FindInBoth(list, memory, pattern, byLength, differ);
            // Two empty results would agree without testing anything, so a pattern added to the
            // table must match at least one dictionary word.
            EXPECT_FALSE(found.empty()) << pattern;
            EXPECT_FALSE(differ) << pattern << (byLength ? " by length" : "");
        }
        TWordFinder finder;
        finder.SetPattern(list, pattern, Vowels);
        EXPECT_TRUE(finder.AnyMatch(list, 1, 50)) << pattern;
    }
}

TEST_F(FinderWordListTest, AUserLetterMapGivesTheSameWordsInBoth)
{
    // Q counts as K and the accented capital E as E: the runs and characters looked for follow.
    TLetterMap map = UpperCaseLetterMap();
    map['Q'] = map['q'] = 'K';
    map[0xC9] = map[0xE9] = 'E';
    {
        // The inner scope destroys this list object before the file is opened again, so the list
        // below starts from the rewritten index on disk.
        TWordList list(path_);
        list.RewriteIndex(map);
    }
    TWordList list(path_);
    TWordSource::TCharTable table;
    std::copy(map.begin(), map.end(), table.begin());
    finder_test::TMemoryWordSource memory(memoryWords_, table);
    for (const char *pattern : {"*K^U*", "K*", "*KE*", "^K", "K([^U]|$)", "^(KU|E)", ":*Q*"}) {
        bool differ = false;
        const std::vector<std::string> found = FindInBoth(list, memory, pattern, false, differ);
        EXPECT_FALSE(found.empty()) << pattern;
        EXPECT_FALSE(differ) << pattern;
    }
}

TEST_F(FinderWordListTest, ADamagedLetterCountIsSkippedAndTheRestFound)
{
    {
        TWordList list(path_);
        const uint32_t start = list.RunStart(3, ' ');
        const uint32_t end = list.RunEnd(3, 255);
        std::string bytes = ReadWholeFile(path_);
        // Overwriting in place keeps the file's length, so the positions of the other letter
        // counts still hold. Offsets 0, 3, 6 and so on get 0x81 and those between get 0xFF, across
        // the whole three-letter block.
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
    // The expected result is put together from memory with three letters left out: for *AT, THAT
    // stays and CAT goes. Both sides are sorted before comparing, so the order of the joined
    // halves does not matter.
    finder.FindWords(memory, twoLetters, true, 0, 1, 2);
    finder.FindWords(memory, fourAndMore, true, 0, 4, 50);
    twoLetters.Append(fourAndMore);
    EXPECT_EQ(Sorted(fileWords), Sorted(twoLetters));
}

TEST_F(FinderWordListTest, AMissingListFileReachesTheCaller)
{
    TWordList list(path_);
    TWordFinder finder;
    finder.SetPattern(list, "C?T", Vowels);
    // The file goes after the list was opened and the pattern set, so the error has to come out of
    // FindWords itself.
    std::filesystem::remove(path_);
    TFoundWords found;
    EXPECT_THROW(finder.FindWords(list, found, false, 0, 1, 50), EFileError);
}

TEST_F(FinderWordListTest, AResultCapKeepsTheSameWordsInBoth)
{
    // The cap keeps the words met first, in letter count and list order: the shortcuts of a
    // list file must meet them in that order too.
    TWordList list(path_);
    finder_test::TMemoryWordSource memory(memoryWords_, UpperCaseLetterMap());
    for (const char *pattern : {"*ING", "*Q*", "S*", "^(UN|RE).*ABLE$", "ING$", "^[^AEIOU]{6,}$"})
        for (const bool byLength : {false, true})
            for (const int cap : {1, 7, 300}) {
                bool differ = false;
                const std::vector<std::string> found =
                    FindInBoth(list, memory, pattern, byLength, differ, cap);
                EXPECT_FALSE(differ) << pattern << " cap " << cap << (byLength ? " by length" : "");
                // By length the cap applies to each letter count apart, so 7 allows up to 50 times
                // 7, or 350, words; otherwise it allows 7 in all.
                EXPECT_LE(found.size(), byLength ? 50u * cap : static_cast<size_t>(cap));
            }
}
