#include "model/ClueSquareArrows.h"

#include "GridFixture.h"
#include "model/ClueSquare.h"

#include <gtest/gtest.h>

namespace {

uint16_t Bits(std::initializer_list<int> kinds)
{
    uint16_t set = 0;
    for (const int kind : kinds)
        set |= ArrowBit(kind);
    return set;
}

// "*" clue squares, "." letter squares, in an arrow-word grid.
struct ArrowCase
{
    std::vector<std::string> Rows;
    TPoint Square;
    uint16_t Expected;
    const char *Name;
};

TEST(ClueSquareArrowsTest, ArrowsOfferedWhereTheyPointAtAWord)
{
    const ArrowCase cases[] = {
        // Top-left corner: only rightward and downward arrows.
        {{"*...", "....", "....", "...."},
         {1, 1},
         Bits({akRight, akRightDown, akDown, akDownRight}),
         "corner"},
        // Top row: no upward arrow; the words starting right of it and below it, and the down
        // words beside it.
        {{".*..", "....", "....", "...."},
         {2, 1},
         Bits({akRight, akRightDown, akDown, akLeftDown}),
         "top edge"},
        // Interior: the down word ending above it (long enough) and the across word to its
        // right; the word below is too short to start there.
        {{"....", "....", ".*..", "...."}, {2, 3}, Bits({akUp, akRight}), "interior"},
        // Bottom row: the down words beside it that run up from the last row.
        {{"....", "....", "....", ".*.."},
         {2, 4},
         Bits({akUp, akRight, akRightUp, akLeftUp}),
         "bottom edge"},
    };
    for (const ArrowCase &c : cases) {
        GridFixture f(static_cast<int>(c.Rows[0].size()), static_cast<int>(c.Rows.size()));
        f.Build(c.Rows);
        EXPECT_EQ(AvailableArrows(*f.Grid, c.Square), c.Expected) << c.Name;
    }
}

TEST(ClueSquareArrowsTest, EachSideKeepsItsPreferredArrow)
{
    EXPECT_EQ(ChosenArrows(Bits({akUpLeft, akUpRight, akUp})), Bits({akUpRight}));
    EXPECT_EQ(ChosenArrows(Bits({akLeftDown, akLeft, akRightDown, akDownRight, akDown})),
              Bits({akLeft, akRightDown, akDown}));
    EXPECT_EQ(ChosenArrows(0), 0);
}

} // namespace
