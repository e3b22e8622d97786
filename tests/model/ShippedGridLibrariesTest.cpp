// Every grid pattern the build stages with the program, read back through the library reader
// and laid on a grid, keeps the house rules of its kind.
#include "GridFixture.h"
#include "model/GridLibrary.h"

#include <gtest/gtest.h>
#include <set>

namespace {

/// A shipped library, the sizes it offers and the rules its patterns keep.
struct ShippedLibrary
{
    const char *Name;
    std::vector<std::string> Sizes;
    TStyleCheck Style;
    bool EveryLetterChecked;
    /// Each entry has at least this share of checked letters.
    int CheckedNumerator;
    int CheckedDenominator;
    /// Blocks as a share of the squares, in percent.
    int MinBlockPercent;
    int MaxBlockPercent;
};

const ShippedLibrary Libraries[] = {
    {"American", {"15x15", "21x21"}, scAmerican, true, 1, 1, 12, 21},
    {"Standard", {"13x13", "15x15"}, scCryptic, false, 1, 2, 25, 38},
    {"Barred", {"12x12", "13x13"}, scCryptic, false, 2, 3, 0, 0},
};

void PrintTo(const ShippedLibrary &shipped, std::ostream *out)
{
    *out << shipped.Name;
}

/// The most entries a shipped American pattern takes for a grid of the side: an editor's limit
/// on 15 x 15; 21 x 21 patterns take more, shorter entries, which the shipped list fills at once.
int americanWordLimit(int side)
{
    return side == 15 ? 78 : 160;
}

constexpr int PatternsPerSize = 36;

std::string libraryFile(const ShippedLibrary &shipped)
{
    return std::string(QV_STAGE_DIR) + "/Templates/Grids/" + shipped.Name + ".glb";
}

TPoint partnerOf(const TGrid &grid, TPoint p)
{
    return {grid.Width() + 1 - p.X, grid.Height() + 1 - p.Y};
}

// A half turn takes the bar on the left of a square to the right of the partner square, which
// is the left of the square after it.
bool symmetric(const TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        const TPoint partner = partnerOf(grid, square.Position());
        if (grid.GetSquare(partner).SquareType != square.SquareType)
            return false;
        for (const TWordDirection d : {wdDown, wdAcross})
            if (square.HasBar(d) && !grid.GetSquare(StepPoint(partner, d)).HasBar(d))
                return false;
    }
    return true;
}

/// Whether the letter squares at from and the next one along d are in one run.
bool joined(const TGrid &grid, TPoint from, TWordDirection d)
{
    const TPoint to = StepPoint(from, d);
    return grid.IsInside(from) && grid.IsInside(to) && grid.GetSquare(from).IsLetterSquare() &&
           grid.GetSquare(to).IsLetterSquare() && !grid.GetSquare(to).HasBar(d);
}

TPoint firstLetterSquare(const TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsLetterSquare())
            return grid.SquareAtIndex(i).Position();
    return {1, 1};
}

bool lettersConnected(const TGrid &grid)
{
    std::set<std::pair<int, int>> reached;
    std::vector<TPoint> todo;
    const auto visit = [&](TPoint p) {
        if (reached.insert({p.X, p.Y}).second)
            todo.push_back(p);
    };
    visit(firstLetterSquare(grid));
    while (!todo.empty()) {
        const TPoint p = todo.back();
        todo.pop_back();
        for (const TWordDirection d : {wdDown, wdAcross}) {
            if (joined(grid, p, d))
                visit(StepPoint(p, d));
            if (joined(grid, StepPoint(p, d, -1), d))
                visit(StepPoint(p, d, -1));
        }
    }
    return static_cast<int>(reached.size()) == grid.CountLetterSquares(false);
}

size_t wordLength(const TGrid &grid, TPoint p, TWordDirection d)
{
    return grid.GetWord(p, d, false).size();
}

/// What is wrong with the lengths of the words through each square, or nothing.
std::string lengthFault(const TGrid &grid, const ShippedLibrary &shipped)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsLetterSquare())
            continue;
        const size_t across = wordLength(grid, square.Position(), wdAcross);
        const size_t down = wordLength(grid, square.Position(), wdDown);
        if (across == 2 || down == 2)
            return "a two-letter word";
        if (across < 3 && down < 3)
            return "a square in no word";
        if (shipped.EveryLetterChecked && (across < 3 || down < 3))
            return "an unchecked square";
    }
    return {};
}

/// What is wrong with the checking of an entry, or nothing.
std::string checkingFault(const TGrid &grid, const ShippedLibrary &shipped)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TPoint start = grid.SquareAtIndex(i).Position();
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const int letters = static_cast<int>(wordLength(grid, start, d));
            if (!grid.GetSquare(start).IsLetterSquare() || letters < 3 ||
                grid.FindWordStart(start, d) != start)
                continue;
            int checked = 0;
            bool lastUnchecked = false;
            for (int k = 0; k < letters; ++k) {
                const bool unchecked =
                    wordLength(grid, StepPoint(start, d, k), OtherDirection(d)) < 3;
                if (unchecked && lastUnchecked)
                    return "two unchecked letters side by side";
                checked += !unchecked;
                lastUnchecked = unchecked;
            }
            if (checked * shipped.CheckedDenominator < letters * shipped.CheckedNumerator)
                return "an entry with too few checked letters";
        }
    }
    return {};
}

int highlightedSquares(TGrid &grid, TStyleCheck style)
{
    grid.StyleCheck = style;
    grid.CheckGridStyle();
    int flagged = 0;
    for (int i = 0; i < grid.SquareCount(); ++i)
        flagged += grid.SquareAtIndex(i).HighlightColor != clNone;
    return flagged;
}

struct ShippedGridLibrariesTest : ::testing::TestWithParam<ShippedLibrary>
{
};

TEST_P(ShippedGridLibrariesTest, OffersItsSizesWithDozensOfDifferentPatternsEach)
{
    const ShippedLibrary &shipped = GetParam();
    TGridLibrary library(libraryFile(shipped));
    ASSERT_EQ(library.ListSizes(), shipped.Sizes) << library.FileName();
    library.LoadFromFile(0, 0);
    std::map<std::pair<int, int>, int> perSize;
    std::set<std::string> names;
    for (int i = 0; i < library.Count(); ++i) {
        const TGridPatternRec &pattern = library.Pattern(i);
        ++perSize[{pattern.Width, pattern.Height}];
        EXPECT_TRUE(names.insert(library.Name(i)).second) << library.Name(i);
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(pattern.SameShape(library.Pattern(j)))
                << library.Name(i) << " and " << library.Name(j);
    }
    for (const auto &[size, count] : perSize)
        EXPECT_GE(count, PatternsPerSize) << size.first << "x" << size.second;
}

TEST_P(ShippedGridLibrariesTest, EveryPatternKeepsTheRulesOfItsKind)
{
    const ShippedLibrary &shipped = GetParam();
    TGridLibrary library(libraryFile(shipped));
    library.LoadFromFile(0, 0);
    ASSERT_GT(library.Count(), 0) << library.FileName();
    for (int i = 0; i < library.Count(); ++i) {
        const TGridPatternRec &pattern = library.Pattern(i);
        GridFixture f(pattern.Width, pattern.Height);
        library.ApplyPattern(*f.Grid, i);
        const TGrid &grid = *f.Grid;
        SCOPED_TRACE(library.Name(i) + " " + std::to_string(pattern.Width));
        EXPECT_TRUE(symmetric(grid));
        EXPECT_TRUE(lettersConnected(grid));
        EXPECT_EQ(lengthFault(grid, shipped), "");
        EXPECT_EQ(checkingFault(grid, shipped), "");
        EXPECT_EQ(highlightedSquares(*f.Grid, shipped.Style), 0) << "the program's style check";
        const int blockPercent = grid.CountBlocks() * 100 / grid.SquareCount();
        EXPECT_GE(blockPercent, shipped.MinBlockPercent);
        EXPECT_LE(blockPercent, shipped.MaxBlockPercent);
        EXPECT_EQ(grid.HasBars(), shipped.MaxBlockPercent == 0);
        if (shipped.EveryLetterChecked) {
            EXPECT_LE(grid.TotalWordCount(false), americanWordLimit(pattern.Width));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Staged, ShippedGridLibrariesTest, ::testing::ValuesIn(Libraries),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
