/*
 * Checks the theme placer against an independent brute-force search. The oracle lists the complete
 * placements of a word list on a pattern, and the tests compare them with the letters the placer
 * leaves on a fresh grid. Numbered fits must cover the oracle's distinct slot sets once, and
 * number zero must equal the oracle's first fit. A run that fails or is stopped must leave the
 * letters as they were. Grids are compared as flat strings with one character per square, so a
 * position in the string is also a square index. The later tests also look at clues, undo
 * recording and the stop callback.
 */
#include "fill/ThemeFiller.h"

#include "common/Exceptions.h"
#include "tests/model/GridFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using Rows = std::vector<std::string>;
using Words = std::vector<std::string>;

/// The grid's letters row by row, '.' for an empty square and '#' for the rest.
std::string Letters(const TGrid &grid)
{
    std::string text;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        text += !square.IsLetterSquare() ? '#' : square.HasLetter() ? square.Letter : '.';
    }
    return text;
}

/// Every complete fit of the words, found by trying every slot for every word: the letters each
/// fit leaves, with the slots it takes. Slots are the grid's word starts in square order, down
/// before across; words go longest first, in list order within a length.
class FitOracle
{
public:
    // Does the whole search on construction: it collects the slots, sorts the words, then recurses
    // from the pattern's own letters. The fixture grid is needed just for this and goes away with
    // the constructor.
    FitOracle(const Rows &rows, Words words) : words_(std::move(words))
    {
        GridFixture f(rows);
        // Slot numbers follow this loop, so a square that starts words both ways gets two
        // neighbouring numbers, down first. Step is the index distance between letters: in a grid
        // five wide, the down slot from square 0 covers squares 0, 5, 10, 15 and 20.
        for (int i = 0; i < f.Grid->SquareCount(); ++i) {
            const TSquare &square = f.Grid->SquareAtIndex(i);
            for (const TWordDirection d : {wdDown, wdAcross})
                if (square.StartsWord(d))
                    slots_.push_back({i, d == wdAcross ? 1 : f.Grid->Width(),
                                      f.Grid->GetWord(square.Position(), d, false).size()});
        }
        // The sort has to be stable, because the first fit depends on which of two equally long
        // words is tried first. The four-length fixture becomes BANANA, LEMON, MELON, PEAR, FIG.
        std::stable_sort(
            words_.begin(), words_.end(),
            [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
        std::string letters = Letters(*f.Grid);
        std::vector<int> taken;
        search(letters, taken);
    }

    /// The fits in the order a search in slot order finds them.
    struct Fit
    {
        std::string Letters;
        // Slot numbers without the word each one holds, so swapping two equally long words between
        // two slots gives the same set.
        std::set<int> Slots;
    };
    const std::vector<Fit> &Fits() const { return fits_; }

    /// The slots a fit with these letters takes; fails the test when letters could come from
    /// two different sets of slots (the fixture would not tell fits apart).
    std::set<int> SlotsOf(const std::string &letters) const
    {
        std::set<std::set<int>> found;
        for (const Fit &fit : fits_)
            if (fit.Letters == letters)
                found.insert(fit.Slots);
        EXPECT_EQ(found.size(), 1u) << letters;
        return found.empty() ? std::set<int>{} : *found.begin();
    }

    // Counts fits that differ in the slots used. APPLE and GRAPE swapped between the same two
    // slots are two fits but one set here.
    size_t DistinctSlotSets() const
    {
        std::set<std::set<int>> sets;
        for (const Fit &fit : fits_)
            sets.insert(fit.Slots);
        return sets.size();
    }

private:
    struct Slot
    {
        int Index;
        int Step;
        size_t Length;
    };

    // Depth-first search in which the number of taken slots picks the next word, so taken[k] is
    // the slot of words_[k]. Letters go into a copy at each level, which leaves just the slot list
    // to undo on the way back.
    void search(std::string &letters, std::vector<int> &taken)
    {
        if (taken.size() == words_.size()) {
            fits_.push_back({letters, std::set<int>(taken.begin(), taken.end())});
            return;
        }
        const std::string &word = words_[taken.size()];
        for (int s = 0; s < static_cast<int>(slots_.size()); ++s) {
            const Slot &slot = slots_[s];
            if (slot.Length != word.size() ||
                std::find(taken.begin(), taken.end(), s) != taken.end())
                continue;
            std::string next = letters;
            bool fits = true;
            // The letter is written even when it clashes, which does no harm as the copy is
            // dropped on a misfit.
            for (size_t i = 0; i < word.size() && fits; ++i) {
                char &c = next[slot.Index + i * slot.Step];
                fits = c == '.' || c == word[i];
                c = word[i];
            }
            if (!fits)
                continue;
            taken.push_back(s);
            search(next, taken);
            taken.pop_back();
        }
    }

    Words words_;
    std::vector<Slot> slots_;
    std::vector<Fit> fits_;
};

/// One run of the placer on a fresh grid: whether it found the fit, and the letters after.
struct PlacerRun
{
    bool Found;
    std::string Letters;
};

// Builds a new grid and a new placer for each call, so two runs share nothing but their arguments.
// Fit number 0 asks for the first fit in slot order; numbers from 1 up count fits in an order that
// depends on the seed.
PlacerRun Place(const Rows &rows, const Words &words, int64_t seed, int fitNumber)
{
    GridFixture f(rows);
    TThemeFiller filler;
    const bool found = filler.Fill(*f.Grid, words, seed, fitNumber);
    return {found, Letters(*f.Grid)};
}

// Rows and columns 0, 2 and 4 are open, which gives three across and three down slots of five
// letters. A list of seven such words therefore cannot all go in.
const Rows OpenFive = {".....", ".#.#.", ".....", ".#.#.", "....."};

struct FixtureCase
{
    const char *Name;
    Rows Pattern;
    Words Theme;
};

// In the second pattern the G in the corner admits GRAPE but not APPLE to the first row and first
// column, while both words can end on the E.
const FixtureCase Fixtures[] = {
    {"two equal words, free pattern", OpenFive, {"APPLE", "GRAPE"}},
    {"letters decide which goes where",
     {"G....", ".#.#.", ".....", ".#.#.", "....E"},
     {"APPLE", "GRAPE"}},
    {"four lengths",
     {"##.....", "..#....", "#..#...", "#.....#", "...#..#", "....#..", ".....##"},
     {"BANANA", "LEMON", "MELON", "FIG", "PEAR"}},
};

TEST(ThemeFiller, EveryFitOnceAndNoSwapOfEqualWordsCountsAgain)
{
    for (const FixtureCase &c : Fixtures) {
        SCOPED_TRACE(c.Name);
        const FitOracle oracle(c.Pattern, c.Theme);
        const size_t classes = oracle.DistinctSlotSets();
        ASSERT_GT(classes, 1u);
        for (const int64_t seed : {1, 77}) {
            std::set<std::set<int>> seen;
            // Each run must yield a slot set not seen before, and SlotsOf takes it from the
            // oracle's own sets. With as many runs as sets, no repeat means that none is left out.
            for (int n = 1; n <= static_cast<int>(classes); ++n) {
                const PlacerRun run = Place(c.Pattern, c.Theme, seed, n);
                ASSERT_TRUE(run.Found) << "fit " << n;
                EXPECT_TRUE(seen.insert(oracle.SlotsOf(run.Letters)).second)
                    << "fit " << n << " takes the slots of an earlier fit: " << run.Letters;
            }
            const PlacerRun past = Place(c.Pattern, c.Theme, seed, static_cast<int>(classes) + 1);
            EXPECT_FALSE(past.Found);
            // An empty word list places nothing, so this run supplies the untouched pattern's
            // letters for the comparison.
            EXPECT_EQ(past.Letters, Place(c.Pattern, {}, seed, 1).Letters) << "grid unchanged";
        }
    }
}

TEST(ThemeFiller, SameSeedAndNumberGiveTheSameFit)
{
    const FixtureCase &c = Fixtures[2];
    std::set<std::string> differentSeeds;
    // Two seeds may happen to give the same fit, so the test asks for at least two different
    // results among four seeds.
    for (const int64_t seed : {3, 4, 5, 6}) {
        const PlacerRun first = Place(c.Pattern, c.Theme, seed, 2);
        const PlacerRun again = Place(c.Pattern, c.Theme, seed, 2);
        ASSERT_TRUE(first.Found);
        EXPECT_EQ(first.Letters, again.Letters);
        differentSeeds.insert(first.Letters);
    }
    EXPECT_GT(differentSeeds.size(), 1u) << "the seed shuffles the slots";
}

TEST(ThemeFiller, FitNumberZeroIsTheFirstFitInSlotOrder)
{
    for (const FixtureCase &c : Fixtures) {
        const FitOracle oracle(c.Pattern, c.Theme);
        const PlacerRun run = Place(c.Pattern, c.Theme, 9, 0);
        ASSERT_TRUE(run.Found) << c.Name;
        EXPECT_EQ(run.Letters, oracle.Fits().front().Letters) << c.Name;
    }
}

TEST(ThemeFiller, WordsThatCannotAllGoInLeaveTheGridAlone)
{
    const struct
    {
        const char *Name;
        Words Theme;
        bool Found;
    } cases[] = {
        {"a length without a slot", {"APPLE", "PLUM"}, false},
        {"more words than slots",
         {"APPLE", "GRAPE", "LEMON", "MELON", "PEACH", "OLIVE", "GUAVA"},
         false},
        {"no word to place", {}, false},
        {"one letter and too long are passed over",
         {"A", std::string(51, 'B'), " apple. ", "GRA-PE"},
         true},
    };
    for (const auto &c : cases) {
        const PlacerRun run = Place(OpenFive, c.Theme, 1, 0);
        EXPECT_EQ(run.Found, c.Found) << c.Name;
        // In the last case the lower-case, padded and hyphenated entries must give the same
        // letters as plain APPLE and GRAPE, with the one-letter and 51-letter entries ignored.
        const std::string expected = c.Found
                                         ? FitOracle(OpenFive, {"APPLE", "GRAPE"}).Fits()[0].Letters
                                         : Letters(*GridFixture(OpenFive).Grid);
        EXPECT_EQ(run.Letters, expected) << c.Name;
    }
}

TEST(ThemeFiller, RunLeavesUndoAndClueSettingAsTheyWere)
{
    GridFixture f(OpenFive);
    f.Main.KeepClues = true;
    // A clue written for another answer in the first across slot.
    f.At(1, 1).AcrossClue = std::make_unique<TClue>();
    f.At(1, 1).AcrossClue->Answer = "OTHER";
    f.At(1, 1).AcrossClue->Text = "Not a fruit";
    TThemeFiller filler;
    ASSERT_TRUE(filler.Fill(*f.Grid, {"APPLE"}, 1, 0));
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdDown, false), "APPLE");
    EXPECT_TRUE(f.Main.KeepClues);
    EXPECT_TRUE(f.Grid->History().Recording);
    EXPECT_EQ(f.Grid->History().Count(), 0);
    // APPLE already holds the down slot of the first square, so the next slot in order is the
    // across one from the same square. ACORN fits there because both words start with A.
    ASSERT_TRUE(filler.Fill(*f.Grid, {"ACORN"}, 1, 0));
    ASSERT_EQ(f.Grid->GetWord({1, 1}, wdAcross, false), "ACORN");
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u) << "the theme word's slot lost the other clue";
    EXPECT_EQ(f.Grid->SpareClues[0]->Text, "Not a fruit");
}

TEST(ThemeFiller, StopAbandonsTheRunWithTheGridAsItWas)
{
    // Eight words of one letter each for an open 7 x 7 pattern: seven go in side by side in many
    // orders, and the eighth never crosses them.
    Words theme;
    for (char c = 'A'; c <= 'H'; ++c)
        theme.push_back(std::string(7, c));
    GridFixture f(Rows(7, "......."));
    f.Main.KeepClues = true;
    const std::string before = Letters(*f.Grid);
    TThemeFiller filler;
    int asked = 0;
    // Answers yes on the third question. The count is checked afterwards to show that the run
    // asked no further once told to stop.
    filler.StopRequested = [&asked] { return ++asked == 3; };
    EXPECT_THROW(filler.Fill(*f.Grid, theme, 1, 1), EAbort);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(Letters(*f.Grid), before);
    EXPECT_TRUE(f.Main.KeepClues);
    EXPECT_TRUE(f.Grid->History().Recording);
}

} // namespace
