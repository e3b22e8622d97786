/*
 * Compares searches of a list file, which can go through a decoded copy kept in the cache, with
 * searches of the same words in memory. The suite writes one large list from the system's British
 * dictionary and shares it, with its path and the words in memory, among the tests through static
 * members. Each test then puts the copy under a different strain: random patterns, a list that
 * changes, damaged bytes, a file cut short during a search, or a cache folder that cannot be used.
 */
#include "FinderTestWords.h"
#include "WordListTestSupport.h"
#include "words/DecodedWordsFile.h"
#include "words/Finder.h"
#include "words/WordList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Vowels = "[AEIOU]";

/// The British words in a list file, whose wide searches scan its decoded copy in the cache,
/// and the same words in memory, which the searches read word by word: both must find the same
/// words, with the same scores, in the same order.
class DecodedWordsTest : public testing::Test
{
protected:
    // Runs once for the suite. The tests must leave the file at path_ as written here, because
    // memory_ holds the same words and serves as the reference.
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        words_ = new std::vector<finder_test::TScoredWord>;
        ScoredWords scored;
        for (const finder_test::TScoredWord &w :
             finder_test::ReadDictionary("/usr/share/dict/british-english")) {
            // Words without letters or with more than MaxWordLetters are left out of both the file
            // and words_, so the two sides start from the same words.
            const int letters = CountLetters(w.word);
            if (letters >= 1 && letters <= MaxWordLetters) {
                scored.emplace_back(w.word, w.score);
                words_->push_back(w);
            }
        }
        path_ = folder_->File("British.lst");
        WriteListFile(path_, scored);
        memory_ = new finder_test::TMemoryWordSource(*words_, UpperCaseLetterMap());
    }

    static void TearDownTestSuite()
    {
        // Goes before words_, from which it was built.
        delete memory_;
        delete words_;
        delete folder_;
    }

    /// The words a search finds, with their scores, in the order found (capped when asked),
    /// and the number that counting finds.
    static std::vector<std::string> Found(TWordSource &source, const std::string &pattern,
                                          int cap = 0)
    {
        TWordFinder finder;
        finder.SetPattern(source, pattern, Vowels);
        TFoundWords found;
        finder.FindWords(source, found, false, cap, 1, 50);
        std::vector<std::string> words;
        for (const TFoundWord word : found)
            words.push_back(std::string(word.Word) + "/" + std::to_string(word.Score));
        // The count goes in as a last entry, so a wrong count fails the same comparison as a wrong
        // word. It is not given the cap, and the result has this one entry even when nothing
        // matches.
        words.push_back("counted " + std::to_string(finder.Finder().Count(source, 1, 50)));
        return words;
    }

    static std::vector<std::string> FoundInList(const std::string &pattern, int cap = 0)
    {
        // A new list object for each call, so a search carries nothing over from an earlier one
        // and has to deal with the copy as it now lies on disk.
        TWordList list(path_);
        TWordListSource source(list);
        return Found(source, pattern, cap);
    }

    static std::string ReadCopy()
    {
        // A missing file reads as an empty string, which the tests can check with empty().
        std::ifstream in(DecodedWordsPath(path_), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static void WriteCopy(const std::string &bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next search looks at it.
        std::ofstream(DecodedWordsPath(path_), std::ios::binary | std::ios::trunc) << bytes;
    }

    static TempFolder *folder_;
    static std::vector<finder_test::TScoredWord> *words_;
    static finder_test::TMemoryWordSource *memory_;
    static std::string path_;
};

TempFolder *DecodedWordsTest::folder_ = nullptr;
std::vector<finder_test::TScoredWord> *DecodedWordsTest::words_ = nullptr;
finder_test::TMemoryWordSource *DecodedWordsTest::memory_ = nullptr;
std::string DecodedWordsTest::path_;

/// A random wildcard pattern from a real word: its letters, any, stars, sets, negations,
/// vowels and consonants.
std::string RandomWildcards(const std::string &word, std::mt19937 &random)
{
    const auto letter = [&] { return std::string(1, static_cast<char>('A' + random() % 26)); };
    std::string pattern = random() % 2 ? "*" : "";
    for (const char c : word) {
        if (finder_test::IsSeparator(c))
            continue;
        // Six draws in ten replace the letter and the other four keep it: "cat" with the draws 7,
        // 0, 1 gives "c?*". A negation, "@" or "#" may not fit the letter it replaces, so the
        // pattern need not match its own word.
        switch (random() % 10) {
        case 0:
            pattern += "?";
            break;
        case 1:
            pattern += "*";
            break;
        case 2:
            pattern += "[" + std::string(1, c) + letter() + "]";
            break;
        case 3:
            pattern += "^" + letter();
            break;
        case 4:
            pattern += "@";
            break;
        case 5:
            pattern += "#";
            break;
        default:
            pattern += c;
        }
    }
    return pattern + (random() % 2 ? "*" : "");
}

TEST_F(DecodedWordsTest, RandomSearchesFindTheSameInTheCopyAsWordByWord)
{
    // A fixed seed, so a failing pattern comes up again on the next run with the same dictionary.
    std::mt19937 random(13);
    size_t matches = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string &word = (*words_)[random() % words_->size()].word;
        const std::string pattern =
            round % 2 ? finder_test::RandomExpression(word, random) : RandomWildcards(word, random);
        // Every seventh round stops the search after 1 to 20 words, which also checks that both
        // sides find the same words first.
        const int cap = round % 7 == 0 ? 1 + static_cast<int>(random() % 20) : 0;
        const std::vector<std::string> expected = Found(*memory_, pattern, cap);
        ASSERT_EQ(FoundInList(pattern, cap), expected) << pattern << " cap " << cap;
        // Less one for the count entry. The sum guards against patterns that match next to
        // nothing, where agreement would prove little.
        matches += expected.size() - 1;
    }
    EXPECT_GT(matches, 2000u);
    EXPECT_FALSE(ReadCopy().empty());
}

TEST_F(DecodedWordsTest, TheCopyIsMadeOnceAndAgainWhenTheListChanges)
{
    struct stat before
    {
    }, after{};
    // Makes sure a copy exists before its inode number is noted. A copy written again as a new
    // file would show up as a different number.
    FoundInList("*Q^U*");
    ASSERT_EQ(::stat(DecodedWordsPath(path_).c_str(), &before), 0);
    EXPECT_EQ(FoundInList("*Q^U*"), Found(*memory_, "*Q^U*"));
    ASSERT_EQ(::stat(DecodedWordsPath(path_).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a copy of an unchanged list is made again";

    // The same list with one more word, written in place.
    const std::string changedPath = folder_->File("Changed.lst");
    // A second file is used because the other tests need path_ unchanged.
    std::filesystem::copy_file(path_, changedPath);
    TWordList changed(changedPath);
    TWordListSource changedSource(changed);
    // Searching before the rewrite matters: it lets a copy of the old contents get into the cache,
    // and a later search that still used it would miss the new word.
    const std::vector<std::string> old = Found(changedSource, "*Q^U*");
    ScoredWords scored;
    std::vector<finder_test::TScoredWord> more = *words_;
    for (const finder_test::TScoredWord &w : *words_)
        scored.emplace_back(w.word, w.score);
    scored.emplace_back("Qwerty's", 60);
    more.push_back({"Qwerty's", 60});
    WriteListFile(changedPath, scored);
    TWordList rewritten(changedPath);
    TWordListSource rewrittenSource(rewritten);
    finder_test::TMemoryWordSource moreInMemory(more, UpperCaseLetterMap());
    const std::vector<std::string> found = Found(rewrittenSource, "*Q^U*");
    EXPECT_EQ(found, Found(moreInMemory, "*Q^U*"));
    // Both results end with one count entry, so the difference is the new word, whose Q is
    // followed by W and so fits Q^U.
    EXPECT_EQ(found.size(), old.size() + 1);
}

TEST_F(DecodedWordsTest, ADamagedCopyIsNeverTrustedAndMadeAgain)
{
    const std::vector<std::string> patterns = {"*Q^U*", "Q([^U]|$)", "**", "*ING", "(.)\\1\\1"};
    std::map<std::string, std::vector<std::string>> expected;
    for (const std::string &pattern : patterns)
        expected[pattern] = Found(*memory_, pattern);
    FoundInList("*");
    const std::string whole = ReadCopy();
    // The fixed offsets below, up to 3000, must lie inside the copy, and the spread ones stay well
    // apart.
    ASSERT_GT(whole.size(), 1000000u);
    // With cut set, at is the length that remains; otherwise it is the offset of the byte to
    // change.
    struct TDamage
    {
        const char *name;
        size_t at;
        bool cut;
    };
    const size_t size = whole.size();
    const TDamage damages[] = {
        {"empty", 0, true},
        {"cut in its header", 40, true},
        {"cut after its header", 3000, true},
        {"cut in the middle", size / 2, true},
        {"one byte short", size - 1, true},
        {"the list's stamp changed", 20, false},
        {"the letter map changed", 100, false},
        {"a letter count's place changed", 400, false},
    };
    std::vector<TDamage> all(std::begin(damages), std::end(damages));
    // Changed bytes spread over the words, their scores, their places and candidates.
    for (int k = 1; k < 40; ++k)
        all.push_back({"a byte changed", size * k / 40 + k, false});
    all.push_back({"the last byte changed", size - 1, false});
    for (const TDamage &damage : all) {
        std::string damaged = whole;
        // The exclusive or with a nonzero value changes the byte whatever it was, so the damaged
        // copy differs from the whole one in each case.
        if (damage.cut)
            damaged.resize(damage.at);
        else
            damaged[damage.at] = static_cast<char>(damaged[damage.at] ^ 0x21);
        WriteCopy(damaged);
        for (const std::string &pattern : patterns)
            ASSERT_EQ(FoundInList(pattern), expected[pattern])
                << pattern << " with a copy " << damage.name << " at " << damage.at;
        // One more search over all the words before the copy is read back. The comparison is byte
        // for byte, so a copy made again must come out identical for the same list.
        FoundInList("*");
        EXPECT_EQ(ReadCopy(), whole)
            << "a copy " << damage.name << " at " << damage.at << " is not made again";
    }
}

TEST_F(DecodedWordsTest, ACopyCutShortUnderASearchLeavesItRight)
{
    // Another process cuts the cached copy short after a search has mapped it, as a truncating
    // writer or a cache cleaner may: reading past the new end must not end the program, the
    // words come from the list instead, and the cut copy is made again.
    FoundInList("*");
    const std::string whole = ReadCopy();
    for (const char *pattern : {"*Q^U*", "Q([^U]|$)", "**", "*"}) {
        TWordList list(path_);
        TWordListSource source(list);
        source.Open();
        // Shows that the search really has the copy in hand. Without this check the test could
        // pass by reading the list from the start.
        ASSERT_NE(source.DecodedWords(), nullptr) << pattern;
        // The cut has to come after Open: the mapping then reaches beyond the end of the file,
        // where touching a page raises a bus error.
        ASSERT_EQ(::truncate(DecodedWordsPath(path_).c_str(), 5000), 0);
        EXPECT_EQ(Found(source, pattern), Found(*memory_, pattern)) << pattern;
        // The copy is read back after the source is closed, and the next round needs it whole
        // again for its own Open.
        source.Close();
        EXPECT_EQ(ReadCopy(), whole)
            << "a copy cut short under " << pattern << " is not made again";
    }
}

TEST_F(DecodedWordsTest, ACacheThatCannotBeWrittenLeavesTheSearchesRight)
{
    // Kept as a string of its own, since the pointer from getenv may not outlive the setenv below.
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    const std::string notAFolder = folder_->File("cache-is-a-file");
    // An ordinary file in place of the folder: nothing can be created beneath it, whatever rights
    // the user running the tests has.
    std::ofstream(notAFolder) << "x";
    ::setenv("XDG_CACHE_HOME", notAFolder.c_str(), 1);
    // EXPECT rather than ASSERT, so a failure does not leave the test before the old cache folder
    // is set again.
    for (const char *pattern : {"*Q^U*", "ING$", "*"})
        EXPECT_EQ(FoundInList(pattern), Found(*memory_, pattern)) << pattern;
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

} // namespace
