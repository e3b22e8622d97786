/*
 * Checks the word lists and the comparisons that order them. TWordStringList compares by bytes
 * when sorted, TSortWordStringList by the user's locale with bytes as tie-break, and
 * TScoredWordStringList by the word without the score in its last byte. Small lists pin down
 * duplicates, indexes, capacity and merging; large shuffled word lists are then compared with
 * std::sort and std::merge under SortWordLess. The language and code page are shared settings, so
 * a test that changes them sets them back.
 */
#include "common/WordStringList.h"

#include "common/LocaleCompare.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The words of a Debian word list as 8-bit Western text; words with characters beyond Latin-1
// are left out.
std::vector<std::string> LoadDictionary(const std::string &path)
{
    // Decodes UTF-8 by hand into one byte per character. A file that cannot be opened gives no
    // words, which the size check in the first dictionary test catches.
    std::ifstream file(path);
    std::vector<std::string> words;
    std::string line;
    while (std::getline(file, line)) {
        std::string word;
        bool representable = true;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto byte = static_cast<unsigned char>(line[i]);
            if (byte < 0x80) {
                word += static_cast<char>(byte);
            } else if ((byte & 0xE0) == 0xC0 && i + 1 < line.size()) {
                // Joins the low 5 bits of the first byte with the low 6 of the second, and ++i
                // steps over that second byte. C3 A9 gives (3 << 6) | 0x29 = 0xE9; C5 93 gives
                // 0x153, which does not fit a byte, so the word is dropped.
                const int code = ((byte & 0x1F) << 6) | (line[++i] & 0x3F);
                representable = representable && code < 256;
                word += static_cast<char>(code);
            } else {
                // Longer sequences, stray bytes and a sequence cut off by the end of the line also
                // rule the word out.
                representable = false;
            }
        }
        if (representable && !word.empty())
            words.push_back(word);
    }
    return words;
}

const std::vector<std::string> &BritishWords()
{
    // Loaded on first use and then shared by the tests; those that shuffle the words work on a
    // copy.
    static const std::vector<std::string> words = LoadDictionary("/usr/share/dict/british-english");
    return words;
}

// The reference order for TSortWordStringList. Texts the locale holds equal, such as "Apple" and
// "apple", are decided by their bytes, so only identical strings tie and a sorted result is
// unique.
bool SortWordLess(const std::string &a, const std::string &b)
{
    const int byLocale = LocaleCompareText(a, b);
    return byLocale != 0 ? byLocale < 0 : a < b;
}

std::vector<std::string> Items(const TWordStringList &list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Get(i));
    return items;
}

// Builds an entry of a scored list: score 50 is the character '2', so "word" is stored as "word2".
std::string Scored(const std::string &word, int score)
{
    return word + static_cast<char>(score);
}

// A sorted byte-ordered list that counts its comparisons.
class TCountingList : public TWordStringList
{
public:
    // Mutable because Compare is const but has to count.
    mutable int Comparisons = 0;

protected:
    int Compare(const std::string &a, const std::string &b) const override
    {
        ++Comparisons;
        return TWordStringList::Compare(a, b);
    }
};

} // namespace

TEST(CompareScoredWords, ComparesWordsWithoutTheirScores)
{
    struct Case
    {
        std::string a, b;
        int sign;
    };
    // The last byte is dropped before comparing, which is why a single "x" counts as an empty word
    // just like "".
    const Case cases[] = {
        {Scored("word", 5), Scored("word", 90), 0},
        {Scored("war", 1), Scored("ward", 1), -1},
        {Scored("ward", 1), Scored("war", 1), 1},
        {Scored("abc", 9), Scored("abd", 1), -1},
        {Scored("\xE9t\xE9", 1), Scored("zoo", 1), 1}, // bytes compare unsigned
        {"", "x", 0},                                  // both are empty words
        {"", Scored("a", 1), -1},
    };
    for (const Case &c : cases) {
        // Only the sign matters in the table, so the result is reduced to -1, 0 or 1.
        const int result = CompareScoredWords(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
    // When one word begins the other, the result is the difference of their lengths: 3 - 5 = -2.
    EXPECT_EQ(CompareScoredWords(Scored("war", 1), Scored("wards", 1)), -2);
}

TEST(LocaleCompareText, IgnoresCaseButNotAccents)
{
    EXPECT_TRUE(LocaleSameText("apple", "APPLE"));
    EXPECT_TRUE(LocaleSameText("\xC9t\xE9", "\xE9T\xC9"));
    EXPECT_FALSE(LocaleSameText("ete", "\xE9t\xE9"));
    EXPECT_LT(LocaleCompareText("apple", "Banana"), 0);
    EXPECT_GT(LocaleCompareText("Zebra", "apple"), 0);
}

TEST(LocaleCompareText, FollowsTheUsersLanguageAndCodePage)
{
    EXPECT_LT(LocaleCompareText("\xF6l", "zoo"), 0); // English: o with umlaut among the o's
    SetUserDefaultLangId(0x041D);                    // Swedish: after z
    EXPECT_GT(LocaleCompareText("\xF6l", "zoo"), 0);
    // Back to English, so that later comparisons do not run under Swedish rules.
    SetUserDefaultLangId(0x0409);

    // The same two bytes: capital and small io in Cyrillic, two different accents in Western.
    SetSystemAnsiCodePage(1251);
    EXPECT_TRUE(LocaleSameText("\xA8", "\xB8"));
    // Also puts the Western code page back for the tests that follow.
    SetSystemAnsiCodePage(1252);
    EXPECT_FALSE(LocaleSameText("\xA8", "\xB8"));
}

TEST(LocaleCompareText, HyphensAndApostrophesCountOnlyOnATie)
{
    // By their letters first: co-op sorts among the coo... words.
    EXPECT_LT(LocaleCompareText("co-op", "cooper"), 0);
    // Without the hyphen the letters are c-o-o-p, and p sorts after the k of "cook".
    EXPECT_GT(LocaleCompareText("co-op", "cook"), 0);
    EXPECT_LT(LocaleCompareText("don't", "donut"), 0);
    // The same letters are still two different words, in a fixed order.
    EXPECT_FALSE(LocaleSameText("co-op", "coop"));
    // Swapping the arguments must only flip the sign; otherwise sorting could place the two either
    // way.
    EXPECT_EQ(LocaleCompareText("co-op", "coop"), -LocaleCompareText("coop", "co-op"));
    // A blank is not left out: it sorts before the letters.
    EXPECT_LT(LocaleCompareText("ice cream", "iceberg"), 0);
}

TEST(LocaleCompareText, SortKeysOrderAsTheComparison)
{
    // Neighbouring words of a real list, and forms of them that differ in case, joiners and
    // accents: the keys must order every pair as the comparison with its byte tie-break does.
    std::vector<std::string> texts;
    const std::vector<std::string> &words = BritishWords();
    // One word in 37 keeps the test quick; each gives four texts that stand next to each other.
    for (size_t i = 0; i < words.size(); i += 37) {
        texts.push_back(words[i]);
        std::string upper = words[i];
        // The cast is needed because toupper is undefined for negative values, which accented
        // letters have where char is signed.
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        texts.push_back(upper);
        texts.push_back(words[i] + "-s");
        texts.push_back(words[i] + ",\xe9,clue");
    }
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        // Each text meets its neighbour, a close case, and one picked from elsewhere in the list.
        // For i = 0 the second is the text itself, where neither may be less.
        for (const size_t j : {i + 1, (i * 7919) % texts.size()}) {
            const bool less = SortWordLess(texts[i], texts[j]);
            EXPECT_EQ(LocaleSortKey(texts[i]) < LocaleSortKey(texts[j]), less)
                << texts[i] << " / " << texts[j];
        }
    }
}

TEST(WordStringList, SortedAddRefusesOrAcceptsDuplicates)
{
    TWordStringList refusing;
    refusing.Sorted = true;
    for (const char *word : {"pear", "apple", "fig"})
        refusing.Add(word);
    // A refused duplicate returns the index of the entry already there: "fig" stands at 1 after
    // "apple".
    EXPECT_EQ(refusing.Add("fig"), 1);
    EXPECT_EQ(refusing.Count(), 3);
    EXPECT_EQ(Items(refusing), (std::vector<std::string>{"apple", "fig", "pear"}));

    TWordStringList accepting;
    accepting.Sorted = true;
    accepting.AcceptDuplicates = true;
    for (const char *word : {"pear", "apple", "fig", "fig"})
        accepting.Add(word);
    EXPECT_EQ(Items(accepting), (std::vector<std::string>{"apple", "fig", "fig", "pear"}));
}

TEST(WordStringList, AscendingAddsCostOneComparisonEach)
{
    TCountingList list;
    list.Sorted = true;
    list.Add("a");
    for (const char *word : {"b", "c", "d", "e"}) {
        // Reset before each add, so the count covers that one call. One comparison is enough only
        // if it is made with the last entry first; bisecting two or more entries to reach the end
        // would take more.
        list.Comparisons = 0;
        list.Add(word);
        EXPECT_EQ(list.Comparisons, 1) << word;
    }
    EXPECT_EQ(list.Count(), 5);
}

TEST(WordStringList, IndexOfFollowsTheListsOrder)
{
    TWordStringList unsorted;
    unsorted.Add("pear");
    unsorted.Add("apple");
    // An unsorted list is searched by the locale instead of by Compare, so the same lookup that
    // works here fails in the sorted lists below.
    EXPECT_EQ(unsorted.IndexOf("APPLE"), 1); // the locale's case-insensitive comparison

    TWordStringList bytes;
    bytes.Sorted = true;
    bytes.Add("apple");
    EXPECT_EQ(bytes.IndexOf("APPLE"), -1);
    EXPECT_EQ(bytes.IndexOf("apple"), 0);

    TSortWordStringList locale;
    locale.Sorted = true;
    locale.Add("apple");
    locale.Add("Apple");
    EXPECT_EQ(locale.Count(), 2); // told apart by the byte comparison
    EXPECT_EQ(locale.IndexOf("APPLE"), -1);
    EXPECT_EQ(locale.Get(locale.IndexOf("apple")), "apple");
    EXPECT_EQ(locale.Get(locale.IndexOf("Apple")), "Apple");
}

TEST(WordStringList, IndexesOutsideTheListAreRefused)
{
    TWordStringList list;
    list.Add("one");
    EXPECT_THROW(list.Get(1), std::out_of_range);
    EXPECT_THROW(list.Get(-1), std::out_of_range);
    EXPECT_THROW(list.Put(1, "two"), std::out_of_range);
    EXPECT_THROW(list.InsertAt(2, "two"), std::out_of_range);
    EXPECT_THROW(list.Delete(1), std::out_of_range);
    // Delete takes -1 as "nothing to delete" and returns quietly, while Get refuses it. The result
    // of a failed IndexOf can therefore be passed on to Delete.
    list.Delete(-1);
    EXPECT_EQ(list.Count(), 1);
    list.Put(0, "uno");
    EXPECT_EQ(list.Get(0), "uno");
}

TEST(WordStringList, CapacityGrowsInStepsAndShrinksWithItsStrings)
{
    TWordStringList list;
    EXPECT_EQ(list.Capacity(), 0);
    list.Add("a");
    EXPECT_EQ(list.Capacity(), 500);
    // Entry 501 no longer fits the first step of 500, so the capacity goes to 1000.
    for (int i = 0; i < 500; ++i)
        list.Add("b");
    EXPECT_EQ(list.Capacity(), 1000);
    // A one-letter string counts as 2 here, hence 501 * 2 = 1002.
    EXPECT_EQ(list.TextLength(), 501 * 2);
    // A capacity below the count drops the strings beyond it: 501 entries become 2.
    list.SetCapacity(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);
    // The number of strings to copy must be fixed before the first one is added, or the list would
    // chase its own growing end.
    list.AddStrings(list); // its own strings, in order
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "a", "b"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(WordStringList, ScoredListHoldsOneEntryPerWord)
{
    TScoredWordStringList list;
    list.Sorted = true;
    EXPECT_EQ(list.Add(Scored("word", 50)), 0);
    list.Add(Scored("wood", 10));
    // The entry found is kept with its old score: index 1 comes back and the 50 is not replaced by
    // 80.
    EXPECT_EQ(list.Add(Scored("word", 80)), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), Scored("word", 50));
    EXPECT_EQ(list.IndexOf(Scored("wood", 99)), 0);
}

TEST(WordStringList, SortOrdersAnUnsortedListOnly)
{
    TScoredWordStringList list;
    for (const char *word : {"cc", "a", "bb"})
        list.Add(Scored(word, 1));
    // Sorted is false, so the adds kept their order of arrival and only this call puts them in
    // place.
    list.Sort();
    EXPECT_EQ(Items(list),
              (std::vector<std::string>{Scored("a", 1), Scored("bb", 1), Scored("cc", 1)}));
}

TEST(WordStringList, MergeTakesTheOtherListFirstOnATieAndEmptiesIt)
{
    // Both lists are filled in ascending order, since merging walks them side by side. The tie on
    // "bb" shows by its score which list came first: 2 is from other, 1 from mine.
    TScoredWordStringList mine;
    TScoredWordStringList other;
    mine.Add(Scored("bb", 1));
    mine.Add(Scored("dd", 1));
    other.Add(Scored("bb", 2));
    other.Add(Scored("cc", 2));
    mine.MergeSorted(other);
    EXPECT_EQ(Items(mine), (std::vector<std::string>{Scored("bb", 2), Scored("bb", 1),
                                                     Scored("cc", 2), Scored("dd", 1)}));
    EXPECT_EQ(other.Count(), 0);
    EXPECT_FALSE(mine.Sorted);

    TSortWordStringList empty;
    TSortWordStringList source;
    // "Bb" and "bb" are equal to the locale; the byte order puts the capital first, so the source
    // is in order.
    source.Add("Bb");
    source.Add("bb");
    empty.MergeSorted(source);
    EXPECT_TRUE(empty.Sorted);
    EXPECT_EQ(Items(empty), (std::vector<std::string>{"Bb", "bb"}));
    EXPECT_EQ(source.Count(), 0);
    // A list cannot be merged with itself, as the source is emptied by the merge.
    EXPECT_THROW(empty.MergeSorted(empty), std::invalid_argument);
}

// Real words in random order: the sorted list must agree with std::sort under the same order,
// and bisection must find every word that sorting placed.
TEST(WordStringListDictionary, RandomAddsMatchSortAndEveryWordIsFound)
{
    std::vector<std::string> words = BritishWords();
    ASSERT_GT(words.size(), 90000u);
    // A fixed seed keeps the order of the adds the same from run to run.
    std::shuffle(words.begin(), words.end(), std::mt19937(20240601));
    words.resize(30000);

    TSortWordStringList list;
    list.Sorted = true;
    for (const std::string &word : words)
        list.Add(word);

    std::vector<std::string> expected = words;
    std::sort(expected.begin(), expected.end(), SortWordLess);
    // The list refuses duplicates, so the expected result must lose them as well.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    ASSERT_EQ(Items(list), expected);
    for (const std::string &word : words) {
        int index = -1;
        ASSERT_TRUE(list.Find(word, index)) << word;
        ASSERT_EQ(list.Get(index), word);
    }
}

TEST(WordStringListDictionary, SortAndMergeMatchTheStandardAlgorithms)
{
    std::vector<std::string> words = BritishWords();
    std::shuffle(words.begin(), words.end(), std::mt19937(7));
    const auto half = words.begin() + static_cast<long>(words.size() / 2);
    std::vector<std::string> first(words.begin(), half);
    std::vector<std::string> second(half, words.end());

    TSortWordStringList mine;
    TSortWordStringList other;
    for (const std::string &word : first)
        mine.Add(word);
    for (const std::string &word : second)
        other.Add(word);
    mine.Sort();
    other.Sort();
    // std::sort is not stable, but under SortWordLess only identical strings are equal, so their
    // order cannot show.
    std::sort(first.begin(), first.end(), SortWordLess);
    std::sort(second.begin(), second.end(), SortWordLess);
    ASSERT_EQ(Items(mine), first);
    ASSERT_EQ(Items(other), second);

    mine.MergeSorted(other);
    std::vector<std::string> expected;
    // std::merge takes from its first range on a tie, so the words of other are passed first to
    // match MergeSorted.
    std::merge(second.begin(), second.end(), first.begin(), first.end(),
               std::back_inserter(expected), SortWordLess);
    ASSERT_EQ(Items(mine), expected);
    // The entries are already in the list's own order here, which bisection in Find depends on.
    mine.Sorted = true;
    for (const std::string &word : words) {
        int index = -1;
        ASSERT_TRUE(mine.Find(word, index)) << word;
    }
}
