/*
 * Works out which arrows a clue square can offer and which of the pressed ones it keeps. A
 * short-lived probe looks at the squares around one position and tests each arrow kind against the
 * words there. The choice among pressed arrows is separate: it looks only at the bit set, not at
 * the grid.
 */
#include "model/ClueSquareArrows.h"

#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/Square.h"

namespace {

class TArrowProbe
{
public:
    TArrowProbe(const TGrid &grid, TPoint p)
        : grid_(grid), x_(p.X), y_(p.Y), w_(grid.Width()), h_(grid.Height()),
          l_(grid.Words.MinWordLength)
    {
    }

    // Arrows to the right or down need a word that starts beside the square. Arrows that run left
    // or up point at a word's end, so they need a word that starts further back, and the turning
    // ones also need it to stop level with this square.
    uint16_t Available() const
    {
        uint16_t set = 0;
        const auto offer = [&set](int kind, bool shown) {
            if (shown)
                set |= ArrowBit(kind);
        };
        offer(akUpRight, y_ >= 2 && starts(x_, y_ - 1, wdAcross));
        offer(akUpLeft,
              y_ >= 2 && (x_ == w_ || breaks(x_ + 1, y_ - 1, wdAcross)) && startX(x_, y_ - 1) < x_);
        // The word above must fill at least the minimum length. With minimum 3 and the clue in row
        // 5, the start must be below 3: a word from row 2 covers rows 2 to 4.
        offer(akUp, y_ > l_ && startY(x_, y_ - 1) < y_ - l_ + 1);
        offer(akRight, x_ < w_ && starts(x_ + 1, y_, wdAcross));
        offer(akRightUp,
              x_ < w_ && (y_ == h_ || breaks(x_ + 1, y_ + 1, wdDown)) && startY(x_ + 1, y_) < y_);
        offer(akRightDown, x_ < w_ && starts(x_ + 1, y_, wdDown));
        // Leaves room for a shortest word: with height 10 and minimum 3, row 7 is the last that
        // passes.
        offer(akDown, y_ < h_ - l_ + 1 && starts(x_, y_ + 1, wdDown));
        offer(akDownRight, y_ < h_ && starts(x_, y_ + 1, wdAcross));
        offer(akDownLeft,
              y_ < h_ && (x_ == w_ || breaks(x_ + 1, y_ + 1, wdAcross)) && startX(x_, y_ + 1) < x_);
        offer(akLeft, x_ > l_ && startX(x_ - 1, y_) < x_ - l_ + 1);
        // Read as "(last row, or the square below breaks) and the word starts above": the other
        // grouping offers an arrow that points at no word.
        offer(akLeftUp,
              x_ >= 2 && (y_ == h_ || breaks(x_ - 1, y_ + 1, wdDown)) && startY(x_ - 1, y_) < y_);
        offer(akLeftDown, x_ >= 2 && starts(x_ - 1, y_, wdDown));
        return set;
    }

private:
    // Coordinates count from 1; a position outside the grid gives null, which the callers test
    // for.
    const TSquare *at(int x, int y) const
    {
        return x >= 1 && y >= 1 && x <= w_ && y <= h_ ? &grid_.GetSquare(x, y) : nullptr;
    }
    bool starts(int x, int y, TWordDirection d) const
    {
        const TSquare *square = at(x, y);
        return square && square->IsLetterSquare() && square->StartsWord(d);
    }
    bool breaks(int x, int y, TWordDirection d) const
    {
        // The outside of the grid counts as a break, so a word may end at the border.
        const TSquare *square = at(x, y);
        return !square || (d == wdAcross ? square->BreaksAcross() : square->BreaksDown());
    }
    // Where the word through a letter square starts; a square that is no letter square starts
    // none, so no arrow points past it.
    int startX(int x, int y) const
    {
        // Returning x itself makes the strict "starts before x_" tests for up-left and down-left
        // fail.
        const TSquare *square = at(x, y);
        return square && square->IsLetterSquare() ? grid_.FindWordStart({x, y}, wdAcross).X : x;
    }
    int startY(int x, int y) const
    {
        const TSquare *square = at(x, y);
        return square && square->IsLetterSquare() ? grid_.FindWordStart({x, y}, wdDown).Y : y;
    }

    const TGrid &grid_;
    int x_, y_, w_, h_, l_;
};

} // namespace

uint16_t AvailableArrows(const TGrid &grid, TPoint p)
{
    return TArrowProbe(grid, p).Available();
}

uint16_t ChosenArrows(uint16_t pressed)
{
    constexpr int sides[4][3] = {{akUpRight, akUp, akUpLeft},
                                 {akLeftUp, akLeft, akLeftDown},
                                 {akRightUp, akRight, akRightDown},
                                 {akDownLeft, akDown, akDownRight}};
    // At most one kind survives on each side. If up (bit 2) and up-left (bit 1) are pressed, the
    // set 6 becomes 4, because up comes first in its row.
    uint16_t chosen = 0;
    for (const auto &side : sides)
        for (const int kind : side)
            if (pressed & ArrowBit(kind)) {
                chosen |= ArrowBit(kind);
                // Leaves only the inner loop; the remaining sides still get their turn.
                break;
            }
    return chosen;
}
