#pragma once

#include "model/Square.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;

/// Arrow kinds of a clue square; bit k of the arrow set stands for kind k.
enum TArrowKind : uint8_t
{
    akUpLeft = 1,
    akUp = 2,
    akUpRight = 3,
    akRightUp = 4,
    akRight = 5,
    akRightDown = 6,
    akDownLeft = 7,
    akDown = 8,
    akDownRight = 9,
    akLeftUp = 10,
    akLeft = 11,
    akLeftDown = 12,
};

constexpr uint16_t ArrowBit(int kind)
{
    return static_cast<uint16_t>(1u << kind);
}

/// The square an arrow of a kind points into, as an offset from its clue square, and the way
/// the entry runs from there.
struct TArrowGeometry
{
    TPoint Target;
    TPoint Run;
};
TArrowGeometry ArrowGeometry(int kind);
/// The kind that leads the same way once rows and columns change places (up becomes left, right
/// becomes down); 0 stays 0.
int TransposedArrowKind(int kind);

/// The clue square of an arrowword: the text lines of its clues and the arrows that lead from
/// it to their entries. A square of type clue square is always of this class.
class TClueSquare : public TSquare
{
public:
    std::vector<std::string> ClueLines; // a line "-" divides one clue from the next
    uint16_t Arrows = 0;
    int32_t LeftArrowOffset = 0;  // start of arrow kind 11, quarter squares from the middle
    int32_t RightArrowOffset = 0; // start of arrow kind 5

    /// Counts itself in the grid's arrow count.
    TClueSquare(TGrid &grid, int size, int row, int col);
    ~TClueSquare() override;

    bool HasArrow(int kind) const { return (Arrows & ArrowBit(kind)) != 0; }
    void SetClueTexts(const std::vector<std::string> &lines) { ClueLines = lines; }
    /// Takes the source's arrows (those that would leave the grid here dropped), offsets and
    /// lines.
    void CopyFrom(const TClueSquare &source);

    /// The clue-square block: arrows and offsets, then the clue lines unless shapeOnly (the form
    /// the grid pattern library keeps).
    void SaveToStream(TStream &stream, bool shapeOnly) const;
    /// Reads the clue-square block; throws EStreamError, changing nothing, when it is cut short.
    void LoadFromStream(TStream &stream, bool shapeOnly);

    void Draw(int size, int letterHeight, TCanvas &canvas) override;
    void DrawVector(int size, TScripter &scripter) override;
    void Redraw(int size, TCanvas &canvas) override;

private:
    /// The number of text lines and of divider lines among ClueLines.
    int dividerCount() const;
};
