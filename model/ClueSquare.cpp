/*
 * Holds the geometry of the twelve arrow kinds and the lifetime and copying of clue squares. The
 * geometry table gives each kind a target square and a running direction, and transposing searches
 * it for the mirrored pair. The constructor and destructor keep the grid's arrow count in step.
 */
#include "model/ClueSquare.h"

#include "model/Grid.h"

namespace {

// An arrow belongs to a side's mask when either its target or its run goes that way, so up-left is
// in both the left and the top mask.
constexpr uint16_t leavesLeft = ArrowBit(akUpLeft) | ArrowBit(akDownLeft) | ArrowBit(akLeftUp) |
                                ArrowBit(akLeft) | ArrowBit(akLeftDown);
constexpr uint16_t leavesTop = ArrowBit(akUpLeft) | ArrowBit(akUp) | ArrowBit(akUpRight) |
                               ArrowBit(akRightUp) | ArrowBit(akLeftUp);
constexpr uint16_t leavesRight = ArrowBit(akUpRight) | ArrowBit(akRightUp) | ArrowBit(akRight) |
                                 ArrowBit(akRightDown) | ArrowBit(akDownRight);
constexpr uint16_t leavesBottom = ArrowBit(akRightDown) | ArrowBit(akDownLeft) | ArrowBit(akDown) |
                                  ArrowBit(akDownRight) | ArrowBit(akLeftDown);

} // namespace

TArrowGeometry ArrowGeometry(int kind)
{
    static constexpr TArrowGeometry table[13] = {
        {{0, 0}, {0, 0}},  {{0, -1}, {-1, 0}}, {{0, -1}, {0, -1}}, {{0, -1}, {1, 0}},
        {{1, 0}, {0, -1}}, {{1, 0}, {1, 0}},   {{1, 0}, {0, 1}},   {{0, 1}, {-1, 0}},
        {{0, 1}, {0, 1}},  {{0, 1}, {1, 0}},   {{-1, 0}, {0, -1}}, {{-1, 0}, {-1, 0}},
        {{-1, 0}, {0, 1}},
    };
    return kind >= 1 && kind <= 12 ? table[kind] : table[0];
}

int TransposedArrowKind(int kind)
{
    const TArrowGeometry from = ArrowGeometry(kind);
    // Kind 3 has target (0,-1) and run (1,0); swapped they are (-1,0) and (0,1), which is kind 12.
    // Kind 0 matches nothing because every real kind has a non-zero target.
    for (int turned = akUpLeft; turned <= akLeftDown; ++turned) {
        const TArrowGeometry to = ArrowGeometry(turned);
        if (to.Target == TPoint{from.Target.Y, from.Target.X} &&
            to.Run == TPoint{from.Run.Y, from.Run.X})
            return turned;
    }
    return 0;
}

TClueSquare::TClueSquare(TGrid &grid, int size, int row, int col) : TSquare(grid, size, row, col)
{
    SquareType = stClue;
    ++grid.ArrowCount;
    ClueLines = {"Clue"};
}

TClueSquare::~TClueSquare()
{
    --Grid().ArrowCount;
}

void TClueSquare::CopyFrom(const TClueSquare &source)
{
    const int width = Grid().Width();
    const int height = Grid().Height();
    Arrows = source.Arrows;
    if (Col() == 1)
        Arrows &= ~leavesLeft;
    if (Row() == 1)
        Arrows &= ~leavesTop;
    if (Col() == width)
        Arrows &= ~leavesRight;
    if (Row() == height)
        Arrows &= ~leavesBottom;
    // In a border column the offset keeps its old value, since the arrow it belongs to was masked
    // out above.
    if (Col() != 1)
        LeftArrowOffset = source.LeftArrowOffset;
    if (Col() != width)
        RightArrowOffset = source.RightArrowOffset;
    SetClueTexts(source.ClueLines);
}
