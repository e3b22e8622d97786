/*
 * Checks how words are found for a slot of the grid and put there: slot letters become search
 * patterns, the slot and its crossings are read at the cursor, and a chosen word is previewed and
 * pasted. The search tests write a real word list to a temporary folder and compare its results
 * with a plain pass over the same words. That pass relies on MatchesSlotPattern, which has its own
 * table of cases before it. In the search a slot read by ReadAutoFindSlot is handed on whole, with
 * the letters and position of each crossing.
 */
#include "GridFixture.h"
#include "common/WordFormat.h"
#include "model/AutoFindSearch.h"
#include "model/AutoFindSlot.h"
#include "words/WordList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Stands for an empty square in the slots below, so that they stay readable.
constexpr char B = UnfilledLetterCode;

TEST(AutoFindSlotTest, PatternsAndExpressionsOfASlot)
{
    // A shorter word may end only where the next square is empty. After the A it can stop at once
    // or one square later, hence ".?$", but not after two, since the E would follow directly. So
    // the other branch has to run through to the E.
    EXPECT_EQ(AnyLengthExpression({'S', B, 'A', B, B, 'E', B}, false), "\\^S.A(.?$|..E)");
    // Gaps between letters become "?", while the empty squares after the last letter shrink to one
    // "*". A slot that ends in a letter gets no star.
    EXPECT_EQ(OpenEndedPattern({'A', 'B', B, 'C', B, B}), "AB?C*");
    EXPECT_EQ(OpenEndedPattern({'A', B, 'C'}), "A?C");
    // With the flag set the word may also start later, so the two leading empty squares become "up
    // to two letters".
    EXPECT_EQ(AnyLengthExpression({B, B, 'A', B}, true), "\\^.{0,2}A.?$");
    // Letters that mean something to a search stand for themselves.
    std::array<uint8_t, 256> identity{};
    for (int c = 0; c < 256; ++c)
        identity[c] = static_cast<uint8_t>(c);
    // Ordinary letters give the simple wildcard pattern. Once a letter of the slot is itself a
    // wildcard sign, as "?" is below, the pattern changes to an expression, where it can be
    // escaped.
    EXPECT_EQ(SlotSearchPattern({'C', B, 'T'}, identity), "C?T");
    EXPECT_EQ(SlotSearchPattern({'A', '?', B}, identity), "\\^A\\?.$");
    // The dot of the slot is escaped and the one after it is a gap. A stop after two letters is
    // not offered: the word ends after three or goes on to the E.
    EXPECT_EQ(AnyLengthExpression({'A', '.', B, B, 'E'}, false), "\\^A\\..($|.E)");
    std::array<uint8_t, 256> mapsToStar = identity;
    // The letter is harmless in itself but the map turns it into a star, so the choice of pattern
    // form must look at the mapped letter too.
    mapsToStar[0xC9] = '*';
    EXPECT_EQ(SlotSearchPattern({'\xC9', B}, mapsToStar), "\\^\xC9.$");
}

TEST(AutoFindSlotTest, SlotPatternMatchTable)
{
    struct Case
    {
        const char *word;
        std::string slot;
        bool fits;
    };
    // In a slot "@" takes a letter of the given vowel set and "#" one outside it. EAT fails "#A#"
    // at its first letter, where CAT passes.
    const Case cases[] = {
        {"CAT", {'C', B, 'T'}, true},
        {"COT", {'C', '@', 'T'}, true},
        {"CXT", {'C', '@', 'T'}, false},
        {"CAT", {'#', 'A', '#'}, true},
        {"EAT", {'#', 'A', '#'}, false},
        {"CA", {'C', B, B}, true},    // the square after a shorter word is empty
        {"CA", {'C', B, 'T'}, false}, // the next square holds a letter
        {"CATS", {'C', B, 'T'}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesSlotPattern(c.word, c.slot, "[AEIOU]"), c.fits) << c.word;
}

TEST(AutoFindSlotTest, AlternativesKeepOnlyLettersOfCompleteCrossings)
{
    GridFixture f(3, 3);
    f.Build({"CAT", "A.E", "BEE"});
    f.Grid->Cursor = {1, 3};
    TAutoFindSlot slot;
    // The fourth argument asks for alternatives: letters that only this slot holds in place are
    // opened up, so that other words can be found for a filled entry.
    ASSERT_EQ(ReadAutoFindSlot(*f.Grid, wdAcross, 0, true, slot), TAutoFindSlotResult::Found);
    // Column 1 (CAB) and column 3 (TEE) are complete; column 2 (A.E) is not.
    EXPECT_EQ(slot.Pattern, std::string({'B', B, 'E'}));
    // The slot's own square is opened in the crossing as well, so column 2 reads A, empty, empty
    // and not A, empty, E. Position is one-based along the crossing: the slot meets it at its
    // third square.
    EXPECT_EQ(slot.Crossings[1].Letters, std::string({'A', B, B}));
    EXPECT_EQ(slot.Crossings[1].Position, 3);
    ASSERT_EQ(ReadAutoFindSlot(*f.Grid, wdAcross, 0, false, slot), TAutoFindSlotResult::Found);
    EXPECT_EQ(slot.Pattern, "BEE");
    EXPECT_TRUE(slot.Complete);
}

/// The preview letters of a row, "." where there is none.
std::string previewRow(TGrid &grid, int y)
{
    std::string row;
    for (int x = 1; x <= grid.Width(); ++x) {
        const uint8_t letter = grid.SquareAt(x, y)->PreviewLetter;
        row += letter ? static_cast<char>(letter) : '.';
    }
    return row;
}

TEST(AutoFindSlotTest, SelectedRunsAndWhereAWordIsPreviewed)
{
    GridFixture f({".....", "C.T..", "....."});
    TGrid &grid = *f.Grid;
    TSelectedRun run;
    EXPECT_FALSE(GetSelectedRun(grid, {2, 2}, run)) << "nothing selected";
    for (int x = 1; x <= 5; ++x)
        grid.SquareAt(x, 2)->Selected = 1;
    // A selection is the flag on each square plus this flag on the grid, and both are set by hand
    // here.
    grid.HasSelection = true;
    ASSERT_TRUE(GetSelectedRun(grid, {2, 2}, run));
    EXPECT_EQ(run.Start, (TPoint{1, 2}));
    EXPECT_EQ(run.Direction, wdAcross);
    EXPECT_EQ(run.Letters, std::string({'C', B, 'T', B, B}));

    grid.Cursor = {2, 2};
    struct Case
    {
        const char *word;
        bool inRun;
        const char *preview;
    };
    // The preview holds only letters that fill empty squares: CAT fits over C and T and adds just
    // the A. QQQQQQ is longer than the run of five and must also take away the preview before it.
    const Case cases[] = {
        {"CAT", true, ".A..."},    {"TOE", true, "...OE"}, // where it meets the T
        {"OX", true, "...OX"},                             // only the empty end of the run takes it
        {"QQQQQQ", true, "....."}, {"CAT", false, ".A..."}, // from the start of the cursor's word
    };
    // All cases share one grid. The run has to stay selected through the cases placed in it. The
    // last case works from the cursor and selects its own squares, which the checks after the loop
    // look at.
    for (const Case &c : cases) {
        const std::string word = c.word;
        PreviewListWord(grid, &word, c.inRun, "[AEIOU]");
        EXPECT_EQ(previewRow(grid, 2), c.preview) << c.word << (c.inRun ? " in the run" : "");
    }
    EXPECT_TRUE(grid.SquareAt(2, 2)->Selected) << "the previewed squares are selected";
    EXPECT_FALSE(grid.SquareAt(4, 2)->Selected) << "the old selection went";
    grid.Locked = true;
    // A null word takes the preview away, and this has to work on a locked grid too.
    PreviewListWord(grid, nullptr, false, "[AEIOU]");
    EXPECT_EQ(previewRow(grid, 2), ".....");

    grid.ClearSelection();
    for (int y = 1; y <= 3; ++y)
        grid.SquareAt(3, y)->Selected = 1;
    grid.SquareAt(2, 2)->Selected = 1;
    grid.HasSelection = true;
    // Two runs pass through (3,2), squares 2 to 3 across and 1 to 3 down. The longer one wins,
    // even though across was the direction found before.
    ASSERT_TRUE(GetSelectedRun(grid, {3, 2}, run)) << "two across, three down";
    EXPECT_EQ(run.Direction, wdDown);
    EXPECT_EQ(run.Start, (TPoint{3, 1}));
}

/// A row of the grid: its letters, "#" for a block, "." for an empty square.
std::string letterRow(const TGrid &grid, int y)
{
    std::string row;
    for (int x = 1; x <= grid.Width(); ++x) {
        const TSquare &square = grid.GetSquare(x, y);
        row += !square.IsLetterSquare() ? '#' : square.Letter == B ? '.' : char(square.Letter);
    }
    return row;
}

// Find Word's Insert writes a word where its preview in the selected run showed it, and
// without a run from the start of the cursor's word.
TEST(AutoFindSlotTest, PastedWordsGoWhereThePreviewShowsThem)
{
    struct Case
    {
        const char *what;
        const char *text;
        bool selectRun;
        TSymmetry symmetry;
        bool barred;
        const char *row;
    };
    // SEA can share the A in the last column only by starting in column 3. The square before it is
    // then column 2, which becomes a block, stays empty in a symmetric grid, or is cut off by a
    // bar.
    const Case cases[] = {
        {"meets the run's A; the square before ends the entry", "SEA", true, symNone, false,
         ".#SEA"},
        {"a symmetric grid gets no block", "SEA", true, symNormal, false, "..SEA"},
        {"no place in the run: nothing", "QQQQQ", true, symNone, false, "....A"},
        {"a word with unknown letters is not placed in the run", "SE?", true, symNone, false,
         "SE..A"},
        {"no run: from the start of the cursor's word, ended after it", "SEA", false, symNone,
         false, "SEA#A"},
        {"a barred grid gets a bar, not a block", "SEA", true, symNone, true, "..SEA"},
    };
    for (const Case &c : cases) {
        GridFixture f({"....A", "....."});
        TGrid &grid = *f.Grid;
        grid.SetSymmetry(c.symmetry);
        grid.Layout.NoDoubleClickBlocks = c.barred;
        // The cursor is on the second square, so the case without a run shows that the word goes
        // to the start of the entry and not to the cursor.
        grid.Cursor = {2, 1};
        grid.Direction = wdAcross;
        if (c.selectRun) {
            for (int x = 1; x <= 5; ++x)
                grid.SquareAt(x, 1)->Selected = 1;
            grid.HasSelection = true;
            const std::string word = c.text;
            // The preview runs before the paste, so the paste must find the same place in a grid
            // that already shows preview letters.
            PreviewListWord(grid, &word, true, "[AEIOU]");
        }
        PasteWordsAtCursor(grid, c.text, "[AEIOU]");
        EXPECT_EQ(letterRow(grid, 1), c.row) << c.what;
        // The bar is on the left side of the first pasted square, column 3, and takes the place of
        // the block in column 2.
        EXPECT_EQ(grid.SquareAt(3, 1)->LeftBar != 0, c.barred) << c.what;
    }
    GridFixture locked({"....A", "....."});
    locked.Grid->Locked = true;
    PasteWordsAtCursor(*locked.Grid, "SEA", "[AEIOU]");
    EXPECT_EQ(letterRow(*locked.Grid, 1), "....A") << "a locked grid takes nothing";
}

/// A word list of Debian's words of 3 to 4 letters, every fifth, all scored 50.
class AutoFindSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvaf-XXXXXX").string();
        // The call writes the folder's real name over the X characters, so it needs a writable
        // buffer and not a constant string.
        folder_ = ::mkdtemp(pattern.data());
        std::ifstream in("/usr/share/dict/american-english");
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            // The counter stands last in the chain of conditions, so it moves only for words that
            // pass the length and letter checks. The first of them and each fifth after it are
            // kept.
            if (line.size() < 3 || line.size() > 4 ||
                !std::all_of(line.begin(), line.end(),
                             [](char c) { return c >= 'a' && c <= 'z'; }) ||
                n++ % 5 != 0)
                continue;
            for (char &c : line)
                c = static_cast<char>(c - 32);
            words_.insert(line);
        }
        TLetterMap map;
        // Small letters are mapped to capitals and every other byte to itself, which matches the
        // capitals stored in the words.
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        const std::string path = (folder_ / "test.lst").string();
        CreateEmptyWordList(path, 0, map, "test");
        list_ = std::make_unique<TWordList>(path);
        std::vector<std::string> scored;
        // The score travels as one byte behind the last letter: 0x32 is 50.
        for (const std::string &word : words_)
            scored.push_back(word + '\x32');
        list_->UpdateWords(scored, {}, {.Quiet = true});
    }
    void TearDown() override
    {
        // The list object goes before the folder that holds its file.
        list_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::set<std::string> wordsMatching(const std::string &pattern) const
    {
        std::set<std::string> found;
        // MatchesSlotPattern also accepts shorter words that end before an empty square, so the
        // sizes are compared first to keep only words that fill the slot.
        for (const std::string &word : words_)
            if (word.size() == pattern.size() && MatchesSlotPattern(word, pattern, "[AEIOU]"))
                found.insert(word);
        return found;
    }

    std::filesystem::path folder_;
    std::set<std::string> words_;
    std::unique_ptr<TWordList> list_;
};

TEST_F(AutoFindSearchTest, PlainMatchesAreTheWordsThatFitTheSlot)
{
    for (const std::string &pattern :
         {std::string({'C', B, B}), std::string({B, 'A', B, 'E'}), std::string({B, B, B, 'S'})}) {
        const TAutoFindMatches matches = FindSlotWords(*list_, pattern, "[AEIOU]", 100000);
        EXPECT_EQ(std::set<std::string>(matches.Words.begin(), matches.Words.end()),
                  wordsMatching(pattern))
            << SlotPatternText(pattern);
        // The sets above ignore order and duplicates, so the order is checked on the returned
        // words themselves.
        EXPECT_TRUE(std::is_sorted(matches.Words.begin(), matches.Words.end()));
    }
}

// The filter keeps exactly the words whose letters leave each open crossing a completion in the
// default list, as a brute-force look at every crossing finds.
TEST_F(AutoFindSearchTest, FillableCrossingsAgreeWithBruteForce)
{
    GridFixture f(4, 4);
    f.Build({"....", "....", "E...", "...T"});
    for (const TPoint cursor : {TPoint{1, 1}, TPoint{2, 3}, TPoint{3, 4}}) {
        f.Grid->Cursor = cursor;
        TAutoFindSlot slot;
        ASSERT_EQ(ReadAutoFindSlot(*f.Grid, wdAcross, 0, false, slot), TAutoFindSlotResult::Found);
        // The same list gives the candidates and the completions of the crossings, so words_ alone
        // is enough to work out the expected result.
        const TAutoFindMatches matches = FindFillableSlotWords(*list_, *list_, slot, 0, 100000);
        std::set<std::string> expected;
        for (const std::string &word : wordsMatching(slot.Pattern)) {
            bool fillable = true;
            for (size_t p = 0; p < word.size(); ++p) {
                std::string crossing = slot.Crossings[p].Letters;
                // A crossing puts no limit on the word if there is none, if the slot's square
                // already has its letter, or if nothing in it is open.
                if (crossing.empty() || crossing[slot.Crossings[p].Position - 1] != B ||
                    !HasUnknownLetters(crossing))
                    continue;
                // Position is one-based, hence the minus one. With the cursor in the first row,
                // column 1 reads empty, empty, E, empty. A word starting with C leaves C, empty,
                // E, empty, for which the list must hold a word.
                crossing[slot.Crossings[p].Position - 1] = word[p];
                fillable = fillable && !wordsMatching(crossing).empty();
            }
            if (fillable)
                expected.insert(word);
        }
        EXPECT_EQ(std::set<std::string>(matches.Words.begin(), matches.Words.end()), expected)
            << cursor.X << "," << cursor.Y;
        // Without this check a filter that lets everything through could pass, if every candidate
        // happened to be fillable.
        EXPECT_LT(expected.size(), wordsMatching(slot.Pattern).size()) << "the filter filters";
        ASSERT_FALSE(matches.Words.empty());
        EXPECT_GE(matches.Best, 0);
    }
}

} // namespace
