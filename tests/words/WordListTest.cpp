/*
 * Checks a word list file through TWordList: its index, enumeration of words, letter mapping,
 * rewriting of the info text, export and reading from several threads. Before each test the
 * fixture writes a small list into a fresh temporary folder, and the test opens it by path. Tests
 * that need other words replace that file, either before opening the list or before calling
 * ReadIndex again. Words are Latin-1 bytes, and a hyphen does not count as a letter, so C-AB
 * belongs with the three-letter words.
 */
#include "words/WordList.h"

#include "WordListTestSupport.h"
#include "common/Exceptions.h"
#include "common/TwoWordStringList.h"
#include "common/WordStringList.h"
#include "tests/support/ReaderRefusal.h"
#include "words/WordListReader.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class WordListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteListFile(path,
                      {{"CAT", 50},
                       {"COT", 0},
                       {"C-AB", 7},
                       {"DOG", 90},
                       {"\xc9T\xc9", 30},
                       {"A", 10},
                       {"ABLE", 60},
                       {"AB-LE", 20}},
                      "Animals");
    }

    std::vector<std::string> Enum(TWordList &list, int letters, int c, TWordForm form, int min)
    {
        std::vector<std::string> words;
        list.EnumWords(
            letters, c, [&](std::string_view w) { words.emplace_back(w); }, form, min);
        return words;
    }

    TempFolder folder;
    std::string path = folder.File("Animals.lst");
};

TEST_F(WordListTest, OpensAndReportsItsIndex)
{
    TWordList list(path);
    EXPECT_TRUE(list.Loaded());
    EXPECT_EQ(list.ListName(), "Animals");
    EXPECT_EQ(list.Info(), "Animals");
    EXPECT_EQ(list.WordCount(), 8);
    EXPECT_TRUE(list.HasLength(3));
    EXPECT_FALSE(list.HasLength(2));
    EXPECT_TRUE(list.HasWordsStartingWith('C'));
    EXPECT_FALSE(list.HasWordsStartingWith('Q'));
    EXPECT_EQ(list.LetterRunSize(3, 'Q'), 0u);
    EXPECT_EQ(list.RunStart(2, 'C'), 0u);
}

TEST_F(WordListTest, EnumeratesInEachFormWithAMinimumScore)
{
    TWordList list(path);
    struct Case
    {
        const char *name;
        int c;
        TWordForm form;
        int min;
        std::vector<std::string> expected;
    };
    // Words come in unsigned byte order: C-AB precedes CAT because the hyphen (0x2D) is below A
    // (0x41), and the word starting with 0xC9 is last. Scored appends the score as one raw byte,
    // so 50 becomes \x32, while a score of 0 comes out as 1. A minimum of 40 drops the scores 7, 0
    // and 30.
    const std::vector<Case> cases = {
        {"plain, all", 0, TWordForm::Plain, 0, {"C-AB", "CAT", "COT", "DOG", "\xc9T\xc9"}},
        {"score 0 given as 1",
         'C',
         TWordForm::Scored,
         0,
         {
             "C-AB\x07",
             "CAT\x32",
             std::string("COT\x01"),
         }},
        {"tab", 'D', TWordForm::TabScore, 0, {"DOG\t90"}},
        {"semicolon, minimum", 0, TWordForm::SemicolonScore, 40, {"CAT;50", "DOG;90"}},
        {"negative minimum takes all", 'D', TWordForm::Plain, -5, {"DOG"}},
        {"empty run", 'Q', TWordForm::Plain, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Enum(list, 3, c.c, c.form, c.min), c.expected);
    }
    EXPECT_EQ(Enum(list, 4, 0, TWordForm::Plain, 0), (std::vector<std::string>{"AB-LE", "ABLE"}));
    EXPECT_TRUE(Enum(list, 7, 0, TWordForm::Plain, 0).empty());
}

TEST_F(WordListTest, CallbackStopsTheEnumerationQuietly)
{
    TWordList list(path);
    int calls = 0;
    list.EnumWords(
        3, 0,
        [&](std::string_view) {
            // EStopAdding is how a callback ends the enumeration early: EnumWords swallows it, so
            // the count stays at 2 of five words. An EQvError passes through to the caller
            // instead.
            if (++calls == 2)
                throw EStopAdding();
        },
        TWordForm::Plain, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(list.EnumWords(
                     3, 0, [](std::string_view) { throw EQvError("boom"); }, TWordForm::Plain, 0),
                 EQvError);
}

TEST_F(WordListTest, LetterMapAndNormalForms)
{
    TWordList list(path);
    // Normalizing drops hyphens and apostrophes and maps what is left, so c-at's becomes CATS. The
    // scored variant also drops the last byte, which is the score.
    EXPECT_EQ(list.NormalizeWord("c-at's"), "CATS");
    EXPECT_EQ(list.NormalizeScoredWord(std::string("ab-le\x05")), "ABLE");
    // With true, the character after a backslash is left unmapped, so a\a becomes A\a; with false
    // both letters are mapped.
    EXPECT_EQ(list.MapLetters("a\\a", true), "A\\a");
    EXPECT_EQ(list.MapLetters("a\\a", false), "A\\A");
    std::string text = "x-y";
    list.MapLettersInPlace(text);
    EXPECT_EQ(text, "X-Y");
    // The result holds the characters that map to the same letter, in byte order: A (0x41), then a
    // (0x61).
    EXPECT_EQ(list.EquivalentChars('a'), "Aa");
    EXPECT_EQ(list.EquivalentChars('#'), "#");
}

TEST_F(WordListTest, EquivalentLetterLinesRoundTrip)
{
    TLetterMap map = UpperCaseLetterMap();
    map[0xE9] = 'E';
    const std::string lines = LetterMapToLines(map);
    EXPECT_EQ(lines.substr(0, 6), "a=A\r\nb");
    EXPECT_NE(lines.find("e\xe9=E\r\n"), std::string::npos);
    const TLetterMap back = LetterMapFromLines(lines);
    for (int c = 33; c < 256; ++c)
        EXPECT_EQ(back[c], map[c]) << c;
}

TEST_F(WordListTest, InvalidEquivalentLetterLinesAreRefused)
{
    // Refused in turn: two targets, no equals sign, an empty target followed by a good line, and a
    // target of spaces alone. One bad line refuses the whole text.
    for (const std::string lines : {"ab = CD", "abc", "a=\r\nb=B", "x = "}) {
        SCOPED_TRACE(lines);
        const ReaderRefusal refusal = RefusalOf([&] { LetterMapFromLines(lines); });
        EXPECT_TRUE(refusal.Refused);
        EXPECT_EQ(refusal.Text, "Letter map is invalid. Each line must be of the form ABC = D.");
        EXPECT_EQ(refusal.Caption, "Equivalence");
        EXPECT_EQ(refusal.Style, MB_OK | MB_ICONERROR);
        EXPECT_EQ(refusal.BoxesShown, 0u);
    }
    // Spaces inside and around a line are ignored and blank lines skipped, so the space keeps its
    // own mapping instead of becoming X.
    const TLetterMap map = LetterMapFromLines(" a b = X \n\n");
    EXPECT_EQ(map['a'], 'X');
    EXPECT_EQ(map['b'], 'X');
    EXPECT_EQ(map[' '], ' ');
}

TEST_F(WordListTest, WriteInfoReplacesTheFileAndLeavesNoTemporaryFile)
{
    TWordList list(path);
    const auto wordsBefore = Enum(list, 3, 0, TWordForm::Scored, 0);
    list.WriteInfo("Wild animals");
    EXPECT_EQ(list.Info(), "Wild animals");
    TWordList reread(path);
    EXPECT_EQ(reread.Info(), "Wild animals");
    EXPECT_EQ(Enum(reread, 3, 0, TWordForm::Scored, 0), wordsBefore);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Animals.lst"});
}

TEST_F(WordListTest, ReadingTheIndexAgainLeavesNoStaleTables)
{
    TWordList list(path);
    // The new file has only a three-letter word, so the tables first read for lengths 1 and 4 must
    // be gone after ReadIndex.
    WriteListFile(path, {{"EMU", 5}});
    list.ReadIndex();
    EXPECT_FALSE(list.HasLength(1));
    EXPECT_FALSE(list.HasLength(4));
    EXPECT_EQ(Enum(list, 3, 0, TWordForm::Plain, 0), std::vector<std::string>{"EMU"});
}

TEST_F(WordListTest, AnOpenHandleKeepsReadingTheFileItOpened)
{
    TWordList list(path);
    // Both handles must be open before the file is replaced. On POSIX systems a file that was
    // renamed over stays readable through descriptors already open, and the checks below depend on
    // that.
    list.OpenForRead();
    const auto reader = list.OpenReader();
    list.WriteInfo("changed");
    WriteListFile(folder.File("Other.lst"), {{"EMU", 5}});
    std::filesystem::rename(folder.File("Other.lst"), path);
    // The thread's handle and the separate reader both still see the file they opened.
    EXPECT_EQ(Enum(list, 3, 'D', TWordForm::Plain, 0), std::vector<std::string>{"DOG"});
    EXPECT_EQ(reader->Index().Info, "Animals");
    const std::string run = reader->ReadLetterRun(3, 'D');
    TWordBlockDecoder decoder(run, 3);
    ASSERT_TRUE(decoder.Next());
    EXPECT_EQ(decoder.Word(), "DOG");
    list.CloseFile();
    list.CloseFile();
    list.ReadIndex();
    EXPECT_EQ(Enum(list, 3, 0, TWordForm::Plain, 0), std::vector<std::string>{"EMU"});
}

TEST_F(WordListTest, ThreadsReadTheSameListAtOnce)
{
    const std::vector<std::string> dictionary = ReadDictionary("/usr/share/dict/american-english");
    ScoredWords words;
    for (const auto &word : dictionary)
        if (CountLetters(word) <= MaxWordLetters)
            words.emplace_back(word, 50);
    WriteListFile(path, words);
    TWordList list(path);
    // Sized in full before the threads start, so the elements stay in place and each thread
    // increments just its own.
    std::vector<size_t> counts(4);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while earlier threads run. Each thread
    // opens and closes its own handle on the shared list.
    for (size_t t = 0; t < counts.size(); ++t)
        threads.emplace_back([&, t] {
            list.OpenForRead();
            for (int letters = 1; letters <= MaxWordLetters; ++letters)
                list.EnumWords(
                    letters, 0, [&](std::string_view) { ++counts[t]; }, TWordForm::Plain, 0);
            list.CloseFile();
        });
    for (auto &thread : threads)
        thread.join();
    for (const size_t count : counts)
        EXPECT_EQ(count, words.size());
}

TEST_F(WordListTest, CollectsWordsOfALengthRangeInFileOrder)
{
    TWordList list(path);
    list.OpenForRead();
    // The minimum is inclusive: AB-LE with 20 stays, while C-AB with 7 and COT with 0 go.
    // Three-letter words come first, then four-letter ones.
    const auto words = list.CollectWords(TWordForm::Plain, 20, 3, 4);
    std::vector<std::string> got;
    for (int i = 0; i < words->Count(); ++i)
        got.push_back(words->Get(i));
    EXPECT_EQ(got, (std::vector<std::string>{"CAT", "DOG", "\xc9T\xc9", "AB-LE", "ABLE"}));
    // The thread's own handle stays open for its own reads.
    EXPECT_EQ(Enum(list, 1, 0, TWordForm::Plain, 0), std::vector<std::string>{"A"});
    list.CloseFile();
}

TEST_F(WordListTest, ExportsAllWordsSortedWithoutRegardToCase)
{
    WriteListFile(path, {{"banana", 5}, {"Apple", 10}, {"cherry", 0}, {"apple", 20}});
    TWordList list(path);
    const std::string file = folder.File("export.txt");
    const std::string text = list.ExportWordsText(file, true);
    EXPECT_EQ(text, "Apple;10\napple;20\nbanana;5\ncherry;0\n");
    EXPECT_EQ(ReadWholeFile(file), text);
    const std::string plain = list.ExportWordsText("", false);
    // Neither spelling of apple contains a b, so the text from the first b onwards starts at
    // banana.
    EXPECT_EQ(plain.substr(plain.find('b')), "banana\ncherry\n");
}

TEST_F(WordListTest, CollectsScoredWordsStartingWithEquivalentCharacters)
{
    WriteListFile(path, {{"cat", 50}, {"Cow", 0}, {"COW-PAT", 7}, {"CAB", 3}, {"dog", 9}});
    TWordList list(path);
    TSortWordStringList target;
    target.Sorted = true;
    list.CollectWordsStartingWith(target, 'c');
    std::vector<std::string> got;
    for (int i = 0; i < target.Count(); ++i)
        got.push_back(target.Get(i));
    // File order, by length and then byte, would give CAB, Cow, cat, COW-PAT; the sorted target
    // ignores case and puts cat before Cow. The score 0 of Cow arrives as 1.
    std::vector<std::string> expected = {"CAB\x03", "cat\x32", std::string("Cow\x01"),
                                         "COW-PAT\x07"};
    EXPECT_EQ(got, expected);
}

TEST_F(WordListTest, NormalizedPairsAreSortedByNormalForm)
{
    TWordList list(path);
    // a-b and AB share the normal form AB and both stay, so four words give four pairs. First is
    // the normal form, Second the word as given with its score byte.
    const TTwoWordStringList pairs =
        list.MakeNormalizedPairs({"zoo\x05", "a-b\x01", "AB\x02", "mid\x03"});
    ASSERT_EQ(pairs.Count(), 4);
    EXPECT_TRUE(pairs.Sorted());
    EXPECT_EQ(pairs.GetPair(0).First, "AB");
    EXPECT_EQ(pairs.GetPair(0).Second, "a-b\x01");
    EXPECT_EQ(pairs.GetPair(1).Second, "AB\x02");
    EXPECT_EQ(pairs.GetPair(3).First, "ZOO");
}

} // namespace
