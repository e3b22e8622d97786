/*
 * Checks the words that lie in a grid besides its entries: key words picked square by square, the
 * hidden message in the squares that key words leave free, and accidental words found by reading
 * in straight lines. Key words link the three, since they decide which squares are free for the
 * message and which readings the search leaves out. The search tests use a fixture that builds a
 * real word list in a scratch folder and turns each result into a string of letters and end
 * points.
 */
#include "GridFixture.h"
#include "common/Exceptions.h"
#include "model/GridFileServices.h"
#include "tests/common/ScratchFolder.h"
#include "tests/support/ReaderRefusal.h"
#include "words/WordList.h"
#include "words/WordListIndex.h"
#include "words/WordListLetters.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

using streams_test::ScratchFolder;

// A key word given by its two end squares; the caller owns it until it is moved into the grid's
// KeyWords.
std::unique_ptr<TKeyWord> lineKeyWord(TPoint start, TPoint end)
{
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = start;
    keyWord->End = end;
    return keyWord;
}

TEST(KeyWordPicking, SquaresAreAddedAndTakenOutAgain)
{
    GridFixture f({"CAT", "O.E", "WAR"});
    TGrid &g = *f.Grid;
    g.KeyWordMode = true;
    g.ToggleKeyWordSquare({1, 1});
    g.ToggleKeyWordSquare({2, 2});
    g.ToggleKeyWordSquare({3, 3});
    // The empty square (2, 2) shows as a question mark.
    EXPECT_EQ(f.Main.LastStatus(), "Key Word: C?R");
    // Toggling a picked square takes it out and closes the gap, so (3, 3) moves from index 2 to
    // index 1.
    g.ToggleKeyWordSquare({2, 2});
    EXPECT_EQ(g.CurrentKeyWord.SquareCount, 2);
    EXPECT_EQ(g.CurrentKeyWord.Squares[1], (TPoint{3, 3}));
    EXPECT_EQ(f.Main.LastStatus(), "Key Word: CR");
    TKeyWord *made = g.FinishKeyWordPick();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->SquareCount, 2);
    // Finishing a pick empties the current one, which is why a second call finds nothing and
    // returns null.
    EXPECT_EQ(g.CurrentKeyWord.SquareCount, 0);
    EXPECT_TRUE(g.Display.KeyWordsInPuzzle)
        << "the first key word of a crossword is circled in the puzzle";
    EXPECT_FALSE(g.Display.KeyWordsInSolution);
    EXPECT_TRUE(g.Modified());
    EXPECT_EQ(g.FinishKeyWordPick(), nullptr) << "nothing picked";
}

TEST(KeyWordPicking, FiftySquaresAtMostAndNothingOutsideKeyWordMode)
{
    GridFixture f(10, 6);
    TGrid &g = *f.Grid;
    g.KeyWordMode = true;
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 10; ++x)
            g.ToggleKeyWordSquare({x, y});
    // The loop toggles 60 different squares; those past the limit are ignored and don't replace
    // earlier ones.
    EXPECT_EQ(g.CurrentKeyWord.SquareCount, TKeyWord::MaxSquares);
    g.KeyWordMode = false;
    // The refused call keeps the picked squares, as the call after the mode is back on still makes
    // a key word of them.
    EXPECT_EQ(g.FinishKeyWordPick(), nullptr);
    g.KeyWordMode = true;
    g.Kind = pkWordSearch;
    ASSERT_NE(g.FinishKeyWordPick(), nullptr);
    EXPECT_FALSE(g.Display.KeyWordsInPuzzle) << "a word search keeps its circle settings";
    EXPECT_TRUE(g.Display.KeyWordsInSolution);
}

TEST(HiddenWord, FreeSquaresSpellTheMessage)
{
    GridFixture f({"CATX", "ODEY", "WARZ"});
    TGrid &g = *f.Grid;
    g.KeyWords.push_back(lineKeyWord({1, 1}, {3, 1}));
    g.KeyWords.push_back(lineKeyWord({1, 1}, {1, 3}));
    g.KeyWords.push_back(lineKeyWord({2, 3}, {3, 3}));
    // The key words cover CAT, the first column and AR, which leaves (4, 1), (2, 2), (3, 2), (4,
    // 2) and (4, 3), read row by row.
    EXPECT_EQ(g.GetHiddenWordPlain(), "XDEYZ");
    g.SetHiddenWord("go, on!");
    // The letters are stored in capitals without spaces, but punctuation stays and takes a square
    // of its own. That makes six characters for five squares.
    EXPECT_EQ(g.HiddenWordLetters, "GO,ON!");
    EXPECT_EQ(g.HiddenWordText, "go, on!") << "every free square got a letter";
    EXPECT_EQ(g.GetHiddenWordPlain(), "GO,ON") << "the sixth letter found no square";
    EXPECT_TRUE(g.Modified());
    g.SetHiddenWord(" Hello ");
    // The outer spaces are gone and the typed case is back, because HELLO fills the five squares
    // exactly.
    EXPECT_EQ(g.GetHiddenWordPlain(), "Hello") << "the typed text while the letters spell it";
    EXPECT_EQ(g.GetHiddenWord(true, true), "Hello");
    // The call above has marked and selected the free square (4, 1), while (1, 1), covered by key
    // words, has no mark.
    EXPECT_EQ(g.GetSquare(4, 1).PreviewFlags, 1);
    EXPECT_EQ(g.GetSquare(1, 1).PreviewFlags, 0);
    EXPECT_EQ(g.GetSquare(4, 1).Selected, 1);
    EXPECT_TRUE(g.HasSelection);
    g.SetHiddenWord("abc");
    // Only the first three free squares are written, so L and O remain from HELLO.
    EXPECT_EQ(g.GetHiddenWordPlain(), "ABCLO") << "a shorter message leaves the other letters";
    EXPECT_EQ(g.HiddenWordText, "Hello") << "and keeps the typed text";
}

/// A word list of the Debian list's words of two to five letters, all with score 50, and the
/// services that name the folder of the blacklist.
struct AccidentalFixture : GridFixture
{
    // Declared before List, so it is destroyed after the list whose file lies in it.
    ScratchFolder Folder;
    std::unique_ptr<TWordList> List;
    struct Services : TGridFileServices
    {
        std::string Folder;
        std::string ThemeListFolder() const override { return Folder; }
    } FileServices;

    explicit AccidentalFixture(const std::vector<std::string> &rows) : GridFixture(rows)
    {
        const std::string path = Folder.File("words.lst");
        CreateEmptyWordList(path, 0, DefaultLetterMap(0), "test");
        std::vector<std::string> words;
        std::ifstream in("/usr/share/dict/american-english");
        std::set<std::string> seen;
        for (std::string line; std::getline(in, line);) {
            // Leaves out names, words with apostrophes or accents, and lengths outside two to
            // five.
            if (line.size() < 2 || line.size() > 5 ||
                line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
                continue;
            for (char &c : line)
                c = static_cast<char>(c - 'a' + 'A');
            // The score travels as one byte after the letters. The set keeps a word from being
            // added twice.
            if (seen.insert(line).second)
                words.push_back(line + char(50));
        }
        // A made-up word with score 95, the only one not at 50, to test the score limit.
        words.push_back("ZZQ" + std::string(1, char(95)));
        List = std::make_unique<TWordList>(path);
        List->UpdateWords(words, {}, {.Quiet = true});
        // The search finds a list by this name; the pointer stays owned by List.
        Main.Lists = {{"words", List.get()}};
        FileServices.Folder = Folder.File("");
        Grid->FileServices = &FileServices;
    }

    // Each result as letters, start and end, such as "TOP@2,1-4,1", so that direction and place
    // count as well as the word. Being a set, it doesn't show whether a result came twice.
    std::set<std::string> Found(bool blacklist, int maxScore = 100)
    {
        std::vector<TAccidentalWord> result;
        Grid->FindAccidentalWords(blacklist, "words", result, maxScore);
        std::set<std::string> found;
        for (const TAccidentalWord &word : result) {
            const TKeyWord &k = *word.KeyWord;
            // Reading the key word back from the grid must give the reported letters, so wrong end
            // points fail here for whichever word is found. The cast is there because
            // GetKeyWordText takes a reference that isn't const.
            EXPECT_EQ(Grid->GetKeyWordText(const_cast<TKeyWord &>(k), true), word.Letters);
            found.insert(word.Letters + "@" + std::to_string(k.Start.X) + "," +
                         std::to_string(k.Start.Y) + "-" + std::to_string(k.End.X) + "," +
                         std::to_string(k.End.Y));
        }
        return found;
    }
};

TEST(AccidentalWords, WordsInEveryDirectionButTheEntriesThemselves)
{
    AccidentalFixture f({"STOP#", "#####", "QZZ##"});
    const std::set<std::string> found = f.Found(false);
    EXPECT_EQ(found.count("STOP@1,1-4,1"), 0u) << "the across entry read east is not reported";
    EXPECT_EQ(found.count("POTS@4,1-1,1"), 1u) << "read west it is a word";
    EXPECT_EQ(found.count("TOP@2,1-4,1"), 1u);
    EXPECT_EQ(found.count("TO@2,1-3,1"), 1u);
    EXPECT_EQ(found.count("OPTS@3,1-1,1"), 0u) << "not a straight reading";
    EXPECT_EQ(found.count("ZZQ@3,3-1,3"), 1u) << "score 95 is within 100";
    // The limit is an upper one: words above it are left out.
    EXPECT_EQ(f.Found(false, 90).count("ZZQ@3,3-1,3"), 0u) << "but not within 90";
}

TEST(AccidentalWords, KeyWordsHideWhatTheyCover)
{
    AccidentalFixture f({"STOPZ"});
    // Covers the first four squares and leaves Z free. Words that lie wholly inside it are left
    // out in either direction, so both POTS and TOP go.
    f.Grid->KeyWords.push_back(lineKeyWord({1, 1}, {4, 1}));
    const std::set<std::string> found = f.Found(false);
    EXPECT_EQ(found.count("POTS@4,1-1,1"), 0u);
    EXPECT_EQ(found.count("TOP@2,1-4,1"), 0u);
}

TEST(AccidentalWords, BlacklistAndMissingList)
{
    AccidentalFixture f({"AOB", "SXA", "#DE"});
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the search reads it. The entries are in small letters with CR LF line ends, and o-x
    // has a hyphen that must drop out to match OX.
    std::ofstream(f.Folder.File("blacklist.txt")) << "axe\r\nbad\r\no-x\r\naob\r\n";
    // AXE runs down the diagonal. BAD isn't found, as its letters at (3, 1), (3, 2) and (2, 3)
    // don't lie in a line. Nothing comes from the ordinary word list in this mode.
    const std::set<std::string> found = f.Found(true);
    EXPECT_EQ(found, (std::set<std::string>{"AXE@1,1-3,3", "OX@2,1-2,2"}))
        << "AOB across is its own entry; OX is part of the down entry OXD";
    std::vector<TAccidentalWord> result;
    const ReaderRefusal refusal =
        RefusalOf([&] { f.Grid->FindAccidentalWords(false, "missing", result, 100); });
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "Couldn't open word list for spell check");
    EXPECT_EQ(refusal.Caption, "Spelling");
    EXPECT_EQ(refusal.Style, unsigned(MB_OK | MB_ICONERROR));
    // The message travels with the refusal and no box is shown during the search.
    EXPECT_EQ(refusal.BoxesShown, 0u);
    // Without its file the blacklist search throws a file error and doesn't pass for a search that
    // found nothing.
    std::remove(f.Folder.File("blacklist.txt").c_str());
    EXPECT_THROW(f.Grid->FindAccidentalWords(true, "", result, 100), EFileError);
}

} // namespace
