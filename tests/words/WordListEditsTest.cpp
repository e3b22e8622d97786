/*
 * Runs the edits a word list can undergo (filtered copies, case and score changes, added words,
 * export and re-import, naming) and compares the saved result with one worked out elsewhere. For
 * the dictionary tests the expected words come from iconv, grep, sed and Python run over the same
 * words, so an error in the list code cannot hide in its own expectation. Those tests share one
 * converted list that they read or copy but do not change. The score tests rewrite a small list
 * file for each case and read it back.
 */
#include "words/WordListEdits.h"

#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"
#include "tests/words/WordListTestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using WordSet = std::set<std::string>;

std::string Dictionary()
{
    return "/usr/share/dict/american-english";
}

/// The lines of a file.
WordSet Lines(const std::string &path)
{
    WordSet lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

/// Runs a shell-free pipeline step: the program reads one file and writes another.
WordSet Filtered(const std::vector<std::string> &program, const std::string &input,
                 const TempFolder &folder)
{
    // Every call writes this same file, so a result that must outlive the next call has to be
    // renamed first, as SetUpTestSuite does.
    const std::string out = folder.File("oracle.txt");
    // The word after the script becomes $0 and the rest become "$@", so grep -E '^un.*able$'
    // reaches grep unparsed and the shell does no more than the redirections.
    std::vector<std::string> arguments{"sh", "-c", "\"$0\" \"$@\" < \"$IN\" > \"$OUT\""};
    arguments.insert(arguments.end(), program.begin(), program.end());
    setenv("IN", input.c_str(), 1);
    setenv("OUT", out.c_str(), 1);
    // grep exits with 1 when no line matches, so a filter used here has to match at least one
    // word.
    EXPECT_EQ(RunProgram(arguments), 0);
    return Lines(out);
}

WordSet Words(TWordList &list)
{
    WordSet words;
    for (const TScoredWord &word : AllListWords(list))
        words.insert(word.Word);
    return words;
}

/// Debian's American list in the list's character set (iconv), made into a list by the
/// conversion of a UTF-8 text file.
class WordListEditsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        latin1_ = folder_->File("american.cp1252");
        Filtered({"iconv", "-f", "UTF-8", "-t", "CP1252"}, Dictionary(), *folder_);
        // Moved away from oracle.txt, which the next Filtered call overwrites; the tests read this
        // copy as their input.
        std::filesystem::rename(folder_->File("oracle.txt"), latin1_);
        CreateNamedWordList(folder_->Path(), "American", 0);
        list_ = new TWordList(WordListFile(folder_->Path(), "American"));
        const auto words = ReadTextWords(ReadWholeFile(Dictionary()), TTextEncoding::Utf8, 0);
        AddWordsWithScores(*list_, words, {}, "american-english");
    }
    static void TearDownTestSuite()
    {
        delete list_;
        delete folder_;
    }

    static TempFolder *folder_;
    static std::string latin1_;
    static TWordList *list_;
};

TempFolder *WordListEditsTest::folder_ = nullptr;
std::string WordListEditsTest::latin1_;
TWordList *WordListEditsTest::list_ = nullptr;

TEST_F(WordListEditsTest, ConvertedTextFileHoldsEveryLineInTheCharacterSet)
{
    // Opened again from disk, so the comparison covers what was saved rather than what list_ holds
    // in memory.
    TWordList reread(list_->FileName());
    EXPECT_EQ(Words(reread), Lines(latin1_));
    // Words returns a set, which would hide a word stored twice; comparing the count with the
    // number of distinct lines shows it.
    EXPECT_EQ(reread.WordCount(), static_cast<int>(Lines(latin1_).size()));
}

TEST_F(WordListEditsTest, FilteredCopiesMatchGrepAndSed)
{
    struct Case
    {
        const char *name;
        TListFilter filter;
        std::vector<std::string> oracle;
    };
    TListFilter pattern;
    pattern.UsePattern = true;
    pattern.Pattern = "^un.*able$";
    TListFilter replace;
    replace.UseReplace = true;
    // With no pattern set, words that do not match are still copied, unchanged, as sed prints
    // them. "reaching" becomes "ached"; if that is already a word, the set comparison merges the
    // two.
    replace.ReplaceIn = "^re(.*)ing$";
    replace.ReplaceWith = "$1ed";
    // The pattern selects on the word as it was before the replacement: "unable" is chosen and
    // then stored as "unABLY", which the pattern itself would no longer match. The sed call does
    // the same with its address and p.
    TListFilter both = pattern;
    both.UseReplace = true;
    both.ReplaceIn = "able$";
    both.ReplaceWith = "ABLY";
    const Case cases[] = {
        {"Unable", pattern, {"grep", "-E", "^un.*able$"}},
        {"Reing", replace, {"sed", "-E", "s/^re(.*)ing$/\\1ed/"}},
        {"Ably", both, {"sed", "-En", "/^un.*able$/s/able$/ABLY/p"}},
    };
    for (const Case &test : cases) {
        CopyFilteredList(*list_, folder_->Path(), test.name, test.filter);
        TWordList copy(WordListFile(folder_->Path(), test.name));
        EXPECT_EQ(Words(copy), Filtered(test.oracle, latin1_, *folder_)) << test.name;
        EXPECT_EQ(copy.CharSet(), list_->CharSet());
    }
    // Differs from the "Unable" made above in case alone, so a name counts as taken whatever its
    // case.
    EXPECT_THROW(CopyFilteredList(*list_, folder_->Path(), "unable", pattern), ECaptionedError);
}

TEST_F(WordListEditsTest, CaseChangesAgreeWithPython)
{
    struct Case
    {
        const char *name;
        TFormatChange change;
        const char *python;
    };
    TFormatChange lower;
    lower.Case = TFormatChange::TCase::Lower;
    TFormatChange upperNoPunctuation;
    upperNoPunctuation.Case = TFormatChange::TCase::Upper;
    upperNoPunctuation.RemovePunctuation = true;
    const Case cases[] = {
        {"Lower", lower, "w.lower()"},
        {"Upper", upperNoPunctuation,
         "w.upper().replace(\"'\", '').replace('-', '').replace(' ', '')"},
    };
    for (const Case &test : cases) {
        // An empty filter copies every word, which gives each case a fresh list to change and
        // leaves the shared one alone.
        CopyFilteredList(*list_, folder_->Path(), test.name, {});
        TWordList copy(WordListFile(folder_->Path(), test.name));
        ChangeListFormats(copy, test.change);
        const std::string script =
            std::string("import sys\nfor w in sys.stdin.read().split('\\n'):\n"
                        "    w = ") +
            test.python + "\n    if w: print(w)\n";
        // Makes Python read and write the list's character set, so an accented letter such as byte
        // 0xE9 changes case as a letter.
        setenv("PYTHONIOENCODING", "cp1252", 1);
        const WordSet expected = Filtered({"python3", "-c", script}, latin1_, *folder_);
        TWordList reread(copy.FileName());
        EXPECT_EQ(Words(reread), expected) << test.name;
    }
}

TEST(WordListEdits, ScoresChangeAsChosen)
{
    ScriptedMessageBoxes boxes;
    TempFolder folder;
    const ScoredWords start{{"apple", 10}, {"pear", 50}, {"plum", 95}, {"fig", 0}};
    struct Case
    {
        TScoreChange change;
        std::map<std::string, int> scores;
    };
    // Results stay within 0 to 100: plum at 95 plus 10 stops at 100, and apple at 10 minus 20
    // stops at 0. In the last case just fig has the score 0 that is turned into 40.
    const Case cases[] = {
        {{TScoreChange::TKind::SetAll, 70},
         {{"apple", 70}, {"pear", 70}, {"plum", 70}, {"fig", 70}}},
        {{TScoreChange::TKind::ChangeBy, 0, 10},
         {{"apple", 20}, {"pear", 60}, {"plum", 100}, {"fig", 10}}},
        {{TScoreChange::TKind::ChangeBy, 0, -20},
         {{"apple", 0}, {"pear", 30}, {"plum", 75}, {"fig", 0}}},
        {{TScoreChange::TKind::ScoresOf, 0, 0, 0, 40},
         {{"apple", 10}, {"pear", 50}, {"plum", 95}, {"fig", 40}}},
    };
    for (const Case &test : cases) {
        // ChangeListScores saves into this file, so it is written anew or the next case would
        // start from changed scores.
        WriteListFile(folder.File("s.lst"), start);
        TWordList list(folder.File("s.lst"));
        ChangeListScores(list, test.change);
        TWordList reread(folder.File("s.lst"));
        EXPECT_EQ(AllScores(reread), test.scores);
    }
    struct AddCase
    {
        TAddScores scores;
        std::map<std::string, int> result;
    };
    // The new word kiwi gets 30, while apple, already there, is set to 60 in the first case and
    // moved from 10 by -5 or 5 in the others. The final true in the last case leaves kiwi out.
    const AddCase adds[] = {
        {{30, true, 0, 60, false},
         {{"apple", 60}, {"pear", 50}, {"plum", 95}, {"fig", 0}, {"kiwi", 30}}},
        {{30, false, -5, 0, false},
         {{"apple", 5}, {"pear", 50}, {"plum", 95}, {"fig", 0}, {"kiwi", 30}}},
        {{30, false, 5, 0, true}, {{"apple", 15}, {"pear", 50}, {"plum", 95}, {"fig", 0}}},
    };
    for (const AddCase &test : adds) {
        WriteListFile(folder.File("s.lst"), start);
        TWordList list(folder.File("s.lst"));
        AddWordsWithScores(list, {"apple", "kiwi"}, test.scores, "test");
        TWordList reread(folder.File("s.lst"));
        EXPECT_EQ(AllScores(reread), test.result);
    }
}

TEST(WordListEdits, ScoredTextRoundTripsThroughTheExport)
{
    ScriptedMessageBoxes boxes;
    TempFolder folder;
    ScoredWords words;
    // The score is taken from the size before the word is added, so the first word gets 0, the
    // 101st gets 100 and the 102nd starts at 0 again.
    for (const std::string &word : ReadDictionary("/usr/share/dict/british-english"))
        if (words.size() < 3000)
            words.emplace_back(word, static_cast<int>(words.size() % 101));
    WriteListFile(folder.File("b.lst"), words);
    TWordList list(folder.File("b.lst"));
    const std::string text = list.ExportWordsText(folder.File("b.txt"), true);
    CreateNamedWordList(folder.Path(), "Again", 0);
    TWordList again(WordListFile(folder.Path(), "Again"));
    // The 50 stands in for a missing score, so an export that dropped the scores would bring every
    // word back with 50 and fail below.
    again.UpdateWords(ScoredStrings(ReadScoredTextWords(text, 50)), {}, {.Quiet = true});
    EXPECT_EQ(AllScores(again), AllScores(list));
    // A missing or empty score becomes 50, 200 is cut to 100, and the line with a score but no
    // word is dropped.
    EXPECT_EQ(ReadScoredTextWords("cat\ndog;7\nemu\t200\nox;\n;5\n", 50),
              (TScoredWords{{"cat", 50}, {"dog", 7}, {"emu", 100}, {"ox", 50}}));
}

TEST(WordListEdits, ListNamesStayFileNames)
{
    EXPECT_EQ(CheckListName("  Birds "), "Birds");
    EXPECT_EQ(CheckListName("Rock & roll (1960s)"), "Rock & roll (1960s)");
    for (const char *bad : {"", "  ", ".", "..", "../up", "a/b", "a\\b", "c:x", "tab\there",
                            "what?", "star*", "<x>", "pipe|"})
        EXPECT_THROW(CheckListName(bad), ECaptionedError) << bad;
    TempFolder folder;
    CreateNamedWordList(folder.Path(), "Birds", 0);
    EXPECT_THROW(CreateNamedWordList(folder.Path(), "BIRDS", 0), ECaptionedError);
    CreateNamedWordList(folder.Path(), "Fish", 204);
    // The refused rename has to leave Fish in place, because the next line renames it again.
    EXPECT_THROW(RenameWordListFile(folder.Path(), "Fish", "birds"), ECaptionedError);
    RenameWordListFile(folder.Path(), "Fish", "Fishes");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Birds.lst", "Fishes.lst"}));
    EXPECT_EQ(TWordList(folder.File("Fishes.lst")).CharSet(), 204u);
}

} // namespace
