// The shape library the build stages, read back through the library reader and laid on a grid:
// every outline is one piece of letter squares with room for words, framed by voids.
#include "GridFixture.h"
#include "model/GridLibrary.h"

#include <gtest/gtest.h>
#include <set>

namespace {

const std::string ShapeLibrary = std::string(QV_STAGE_DIR) + "/Templates/Grids/Shapes.glb";

/// The squares of a grid row by row: '.' a letter square, ' ' a void, '?' anything else.
std::vector<std::string> rowsOf(const TGrid &grid)
{
    std::vector<std::string> rows(grid.Height(), std::string(grid.Width(), '?'));
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        const char shown = square.IsLetterSquare() ? '.' : square.SquareType == stVoid ? ' ' : '?';
        rows[square.Position().Y - 1][square.Position().X - 1] = shown;
    }
    return rows;
}

int letterCount(const std::vector<std::string> &rows)
{
    int count = 0;
    for (const std::string &row : rows)
        count += static_cast<int>(std::count(row.begin(), row.end(), '.'));
    return count;
}

bool isLetter(const std::vector<std::string> &rows, int x, int y)
{
    return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 &&
           x < static_cast<int>(rows[y].size()) && rows[y][x] == '.';
}

/// The letter squares reached from the first one through the sides of squares.
int reachedLetters(const std::vector<std::string> &rows)
{
    std::set<std::pair<int, int>> reached;
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < static_cast<int>(rows.size()) && todo.empty(); ++y)
        if (const size_t x = rows[y].find('.'); x != std::string::npos)
            todo.push_back({static_cast<int>(x), y});
    reached.insert(todo.begin(), todo.end());
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (const auto &[dx, dy] : {std::pair(1, 0), {-1, 0}, {0, 1}, {0, -1}})
            if (isLetter(rows, x + dx, y + dy) && reached.insert({x + dx, y + dy}).second)
                todo.push_back({x + dx, y + dy});
    }
    return static_cast<int>(reached.size());
}

/// The length of the run of letter squares through (x, y) along (dx, dy).
int runThrough(const std::vector<std::string> &rows, int x, int y, int dx, int dy)
{
    int length = 1;
    for (int step = 1; isLetter(rows, x + dx * step, y + dy * step); ++step)
        ++length;
    for (int step = 1; isLetter(rows, x - dx * step, y - dy * step); ++step)
        ++length;
    return length;
}

/// The letter squares that lie in no run of three or more, across or down.
int squaresInNoWord(const std::vector<std::string> &rows)
{
    int stranded = 0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            stranded += isLetter(rows, x, y) && runThrough(rows, x, y, 1, 0) < 3 &&
                        runThrough(rows, x, y, 0, 1) < 3;
    return stranded;
}

int longestRun(const std::vector<std::string> &rows)
{
    int longest = 0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (isLetter(rows, x, y))
                longest =
                    std::max({longest, runThrough(rows, x, y, 1, 0), runThrough(rows, x, y, 0, 1)});
    return longest;
}

/// Whether the outline reaches all four edges of its grid, so that no row or column is wasted.
bool fillsItsFrame(const std::vector<std::string> &rows)
{
    std::string left, right;
    for (const std::string &row : rows) {
        left += row.front();
        right += row.back();
    }
    for (const std::string &edge : {rows.front(), rows.back(), left, right})
        if (edge.find('.') == std::string::npos)
            return false;
    return true;
}

TEST(ShippedShapeLibraryTest, OffersDozensOfDifferentOutlinesByName)
{
    TGridLibrary library(ShapeLibrary);
    library.LoadFromFile(0, 0);
    ASSERT_GE(library.Count(), 20) << ShapeLibrary;
    EXPECT_FALSE(library.HasClueSquares);
    std::set<std::string> kinds;
    for (int i = 0; i < library.Count(); ++i) {
        kinds.insert(library.Name(i).substr(0, library.Name(i).find_first_of(" ,")));
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(library.Name(i), library.Name(j));
            EXPECT_FALSE(library.Pattern(i).SameShape(library.Pattern(j)))
                << library.Name(i) << " and " << library.Name(j);
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Circle", "Diamond", "Heart", "Letter", "Number"}));
}

TEST(ShippedShapeLibraryTest, EveryOutlineIsOnePieceWithRoomForWords)
{
    TGridLibrary library(ShapeLibrary);
    library.LoadFromFile(0, 0);
    ASSERT_GT(library.Count(), 0) << ShapeLibrary;
    for (int i = 0; i < library.Count(); ++i) {
        const TGridPatternRec &pattern = library.Pattern(i);
        GridFixture f(pattern.Width, pattern.Height);
        library.ApplyPattern(*f.Grid, i);
        const std::vector<std::string> rows = rowsOf(*f.Grid);
        SCOPED_TRACE(library.Name(i));
        EXPECT_FALSE(f.Grid->HasBars());
        for (const std::string &row : rows)
            EXPECT_EQ(row.find('?'), std::string::npos) << "only letter squares and voids";
        EXPECT_TRUE(fillsItsFrame(rows));
        EXPECT_GE(letterCount(rows), 60);
        EXPECT_EQ(reachedLetters(rows), letterCount(rows)) << "one piece";
        EXPECT_EQ(squaresInNoWord(rows), 0);
        EXPECT_GE(longestRun(rows), 9);
    }
}

} // namespace
