/*
 * Tests the lists that hold words in memory while the program works with them. In a TStrListLen
 * each word is a record of its letters and a score byte, with the form to display kept beside it.
 * The tests sort, shrink, shuffle, merge and grow such lists and check that letters, score and
 * display form stay together. Entries reads a list in its own order, while PackedRecords reads the
 * buffer straight through. The last tests fill a list from a file with LoadLengthList.
 */
#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "words/SList.h"
#include "words/WordList.h"

#include <gtest/gtest.h>
#include <set>

namespace {

std::string Scored(const std::string &word, int score)
{
    // The score is kept in one byte, so it wraps at 256 and 200 is stored as it is.
    return word + static_cast<char>(score);
}

/// (letters, score, display form without score) of every entry, in list order.
std::vector<std::tuple<std::string, int, std::string>> Entries(const TStrListLen &list)
{
    std::vector<std::tuple<std::string, int, std::string>> entries;
    const int length = list.WordLength();
    for (int i = 0; i < list.Count(); ++i) {
        const auto *word = reinterpret_cast<const char *>(list.Word(i));
        entries.emplace_back(std::string(word, length), list.Word(i)[length],
                             list.GetWordForm(list.Word(i)));
    }
    return entries;
}

/// The records of the packed buffer, walked as the fillers walk it.
std::vector<std::string> PackedRecords(const TStrListLen &list)
{
    std::vector<std::string> records;
    const auto *buffer = reinterpret_cast<const char *>(list.Buffer());
    // Equals the list order just when the buffer has been repacked, so the tests call it after
    // RemoveDuplicates or MergeFrom.
    for (int i = 0; i < list.Count(); ++i)
        records.emplace_back(buffer + i * list.RecordSize(), list.RecordSize());
    return records;
}

/// The program's generator: seed' = seed * 134775813 + 1, a draw the upper half of seed' * n.
TRandomBelow ProgramRandom(uint32_t seed)
{
    // The seed is the lambda's own copy, so each call of ProgramRandom starts the same sequence
    // again.
    return [seed](uint32_t n) mutable {
        seed = seed * 134775813u + 1;
        // The 64-bit product keeps the draw between 0 and n - 1. Seed 42 first becomes 1365616851,
        // and with n = 26 the upper half of the product is 8.
        return static_cast<uint32_t>((static_cast<uint64_t>(seed) * n) >> 32);
    };
}

TEST(StrListLenTest, RemovingDuplicatesKeepsTheFirstHighestScore)
{
    TStrListLen list(1, 3, 2);
    list.AddWord("ABC", "abc-1", 10);
    // The tie between the two forms with 40 goes to the one added first, so abc-2 has to win over
    // abc-3.
    list.AddWord("ABC", "abc-2", 40);
    list.AddWord("ABC", "abc-3", 40);
    list.AddWord("ABD", std::nullopt, 5);
    list.Sort();
    list.RemoveDuplicates(false);
    EXPECT_EQ(Entries(list), (std::vector<std::tuple<std::string, int, std::string>>{
                                 {"ABC", 40, "abc-2"}, {"ABD", 5, ""}}));
    // Removing duplicates gives back the unused room, so the next word added has to make the list
    // grow.
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_EQ(PackedRecords(list), (std::vector<std::string>{Scored("ABC", 40), Scored("ABD", 5)}));

    // Growing after the repack keeps every word where it was.
    list.AddWord("AAA", "aaa", 1);
    // A new word goes to the end and is not sorted in, which is why AAA is found at index 2.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetWordForm(list.Word(2)), "aaa");
    EXPECT_EQ(list.GetWordForm(list.Word(0)), "abc-2");
}

TEST(StrListLenTest, GrowingAfterASortKeepsEachEntryOnItsOwnRecord)
{
    TStrListLen list(2, 2, 1);
    list.AddWord("ZZ", "zz", 1);
    list.AddWord("AA", "aa", 2);
    // After this the order of the list differs from that of the records. The words added next make
    // it grow, and a mistake in moving the records would pair letters with another word's form.
    list.Sort();
    for (const char *word : {"MM", "BB", "YY"})
        list.AddWord(word, std::string(word) + "!", 3);
    list.Sort();
    EXPECT_EQ(Entries(list),
              (std::vector<std::tuple<std::string, int, std::string>>{{"AA", 2, "aa"},
                                                                      {"BB", 3, "BB!"},
                                                                      {"MM", 3, "MM!"},
                                                                      {"YY", 3, "YY!"},
                                                                      {"ZZ", 1, "zz"}}));
}

TEST(StrListLenTest, ShuffleMixesOnlyWithinEachFirstLetter)
{
    TStrListLen list(0, 2, 500);
    std::vector<std::string> words;
    for (char first : {'A', 'B'})
        for (char second = 'A'; second <= 'Z'; ++second)
            words.push_back({first, second});
    for (const auto &word : words)
        list.AddWord(word, word, 9);
    list.Sort();
    list.RemoveDuplicates(true, ProgramRandom(42));
    // Stops here if the count is wrong, because the loop below reads the first 26 entries without
    // checking.
    ASSERT_EQ(list.Count(), 52);
    std::vector<std::string> order;
    for (const auto &[letters, score, display] : Entries(list))
        order.push_back(letters);
    // The seed is fixed, so this outcome does not depend on chance.
    EXPECT_NE(order, words);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(order[i][0], 'A');
    // Together with the count of 52 this shows that the shuffle neither lost nor doubled a word.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
              std::set<std::string>(words.begin(), words.end()));

    // The same seed gives the same order.
    TStrListLen again(0, 2, 500);
    for (const auto &word : words)
        again.AddWord(word, word, 9);
    again.Sort();
    again.RemoveDuplicates(true, ProgramRandom(42));
    EXPECT_EQ(Entries(again), Entries(list));
}

TEST(StrListLenTest, RemovingDuplicatesOfTinyListsChangesNothing)
{
    TStrListLen empty(0, 3, 500);
    empty.RemoveDuplicates(true, ProgramRandom(1));
    EXPECT_EQ(empty.Count(), 0);
    TStrListLen one(0, 3, 500);
    one.Add("CAT", Scored("cat", 7));
    one.RemoveDuplicates(true, ProgramRandom(1));
    EXPECT_EQ(Entries(one),
              (std::vector<std::tuple<std::string, int, std::string>>{{"CAT", 7, "cat"}}));
}

TEST(StrListLenTest, MergeAddsTheOffsetAndEqualWordsGiveWay)
{
    TStrListLen base(0, 3, 500);
    base.Add("BEE", Scored("bee", 50));
    base.Add("CAT", Scored("cat", 50));
    TStrListLen theme(0, 3, 500);
    theme.Add("ANT", Scored("ant", 50));
    theme.Add("CAT", Scored("Cat", 50));
    theme.Add("EMU", Scored("emu", 200));
    // The offset is added to the scores of the merged list alone: BEE keeps 50 and ANT becomes
    // 151. For CAT, held by both, the theme's score and form win. EMU passes the byte's range, 200
    // + 101 = 301, and ends as 45.
    base.MergeFrom(&theme, 101);
    EXPECT_EQ(Entries(base), (std::vector<std::tuple<std::string, int, std::string>>{
                                 {"ANT", 151, "ant"},
                                 {"BEE", 50, "bee"},
                                 {"CAT", 151, "Cat"},
                                 {"EMU", (200 + 101) % 256, "emu"}}));
    EXPECT_EQ(PackedRecords(base).size(), 4u);
    EXPECT_EQ(theme.Count(), 3);
    // The theme keeps its words, but its display forms have gone over to base, so they can no
    // longer be read from it.
    EXPECT_EQ(theme.DisplayForm(0), nullptr);

    // A null list and an empty one both leave base as it was.
    base.MergeFrom(nullptr, 5);
    TStrListLen none(0, 3, 500);
    base.MergeFrom(&none, 5);
    EXPECT_EQ(base.Count(), 4);

    TStrListLen into(0, 3, 500);
    TStrListLen other(0, 3, 500);
    other.Add("DOG", Scored("dog", 10));
    into.MergeFrom(&other, 3);
    EXPECT_EQ(Entries(into),
              (std::vector<std::tuple<std::string, int, std::string>>{{"DOG", 13, "dog"}}));
}

TEST(StrListLenTest, WordFormsAreFoundOnlyForThisListsWords)
{
    TStrListLen list(0, 3, 500);
    list.Add("CAT", Scored("Cat", 1));
    TStrListLen other(0, 3, 500);
    other.Add("CAT", Scored("Cat", 1));
    EXPECT_EQ(list.GetWordForm(list.Word(0)), "Cat");
    // The other list holds the same letters and score, yet nothing is found: the lookup goes by
    // the record's place in this list, not by its contents.
    EXPECT_EQ(list.GetWordForm(other.Word(0)), "");
    EXPECT_THROW(list.Add("CATS", Scored("cats", 1)), EQvError);
    // The second argument must carry at least the score byte at its end.
    EXPECT_THROW(list.Add("CAT", ""), EQvError);
}

TEST(SListTest, CopiesOnlyWhatItIsGivenAndTrims)
{
    const std::string key = "key";
    const std::string data = "data";
    TSList refs(1, 2);
    refs.Add(&key, &data);
    refs.Add(&key, nullptr);
    EXPECT_EQ(refs.Count(), 2);
    // The list starts with one place and grows by two, so the second word makes it three; Trim
    // then cuts it to the two in use.
    EXPECT_EQ(refs.Capacity(), 3);
    EXPECT_EQ(refs.Key(0), &key);
    EXPECT_EQ(refs.Data(1), nullptr);
    EXPECT_EQ(refs.Trim(), 2);
    EXPECT_EQ(refs.Capacity(), 2);

    TStrList copies(0, 256);
    {
        // Destroyed before the list is read, so the key can be found below just because TStrList
        // made its own copy. TSList above keeps the pointers it is given.
        const std::string temporary = "gone";
        copies.Add(&temporary, nullptr);
        copies.Add(&key, &data);
    }
    EXPECT_EQ(*copies.Key(0), "gone");
    EXPECT_EQ(copies.Data(0), nullptr);
    EXPECT_NE(copies.Key(1), &key);
    EXPECT_EQ(*copies.Data(1), "data");
}

class LoadLengthListTest : public ::testing::Test
{
protected:
    TempFolder folder;
    std::string path = folder.File("Words.lst");
};

TEST_F(LoadLengthListTest, LoadsNormalFormsWithDisplayFormsSorted)
{
    // The block is chosen by letters, so "c-at" counts as three. It is loaded as CAT and keeps its
    // hyphen in the display form alone.
    WriteListFile(path, {{"c-at", 50}, {"Cot", 10}, {"ACT", 90}, {"dog", 0}});
    TWordList list(path);
    std::unique_ptr<TStrListLen> words;
    list.OpenForRead();
    EXPECT_EQ(list.LoadLengthList(3, 0, words), 4);
    EXPECT_EQ(Entries(*words),
              (std::vector<std::tuple<std::string, int, std::string>>{
                  {"ACT", 90, "ACT"}, {"CAT", 50, "c-at"}, {"COT", 10, "Cot"}, {"DOG", 0, "dog"}}));
    // A positive limit is the lowest score taken, here 90 and 50; a negative one is the highest,
    // so -10 takes 10 and 0.
    EXPECT_EQ(list.LoadLengthList(3, 20, words), 2);
    EXPECT_EQ(list.LoadLengthList(3, -10, words), 2);
    EXPECT_EQ(std::get<0>(Entries(*words)[0]), "COT");
    // A letter count without words still puts an empty list in place of the old one, so the caller
    // never sees the words of an earlier load.
    EXPECT_EQ(list.LoadLengthList(9, 0, words), 0);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->WordLength(), 9);
    list.CloseFile();
}

TEST_F(LoadLengthListTest, AWordUnderTheWrongLetterCountIsRefused)
{
    WriteListFile(path, {{"CAT", 50}});
    std::string bytes = ReadWholeFile(path);
    // The entry is a head, a score and then C, A and T, so this turns the T into a separator.
    // "CA-" has two letters in the three-letter block, which opening the file accepts and loading
    // the words refuses.
    bytes[WordListHeaderSize + 4] = '-';
    WriteWholeFile(path, bytes);
    TWordList list(path);
    std::unique_ptr<TStrListLen> words;
    EXPECT_THROW(list.LoadLengthList(3, 0, words), EStreamError);
}

} // namespace
