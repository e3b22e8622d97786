#include "model/tools/ShapeOutlines.h"

#include "model/tools/OutlineGlyphs.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr int Sides[] = {11, 15, 21};
/// Each cell of a glyph becomes this many squares each way: strokes three squares wide take
/// words across and down.
constexpr int GlyphScale = 3;

/// Whether a point lies inside, in coordinates that run from -1 to 1 across the grid and from -1
/// at its foot to 1 at its head.
using TInside = std::function<bool(double, double)>;

/// The squares of a side x side grid whose centres lie inside.
std::vector<std::string> drawn(int side, const TInside &inside)
{
    std::vector<std::string> rows(side, std::string(side, ' '));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (inside((x + 0.5) * 2 / side - 1, 1 - (y + 0.5) * 2 / side))
                rows[y][x] = '.';
    return rows;
}

bool inCircle(double x, double y)
{
    return x * x + y * y <= 1;
}

// Every square of the middle row and column, so the points of the diamond are whole squares.
bool inDiamond(double x, double y, int side)
{
    const double square = 2.0 / side;
    return std::abs(x) + std::abs(y) <= 1 - square / 2 + 1e-9;
}

// The heart curve (x^2 + y^2 - 1)^3 = x^2 y^3, widened a little to fill the grid edge to edge
// and raised so that its point reaches the bottom row.
bool inHeart(double x, double y)
{
    const double u = x * 1.15;
    const double v = y * 1.15 + 0.1;
    const double w = u * u + v * v - 1;
    return w * w * w - u * u * v * v * v <= 0;
}

std::string sizeName(const char *shape, int side)
{
    return std::string(shape) + ", " + std::to_string(side) + " x " + std::to_string(side);
}

std::vector<std::string> scaledGlyph(char c)
{
    std::vector<std::string> rows;
    for (const std::string &glyphRow : OutlineGlyphs::Rows(c)) {
        std::string row;
        for (char cell : glyphRow)
            row += std::string(GlyphScale, cell == '#' ? '.' : ' ');
        rows.insert(rows.end(), GlyphScale, row);
    }
    return rows;
}

void addGlyphs(const char *kind, const std::string &characters, std::vector<TShapeOutline> &out)
{
    for (char c : characters)
        out.push_back({std::string(kind) + " " + c, scaledGlyph(c)});
}

} // namespace

std::vector<TShapeOutline> ShippedShapeOutlines()
{
    std::vector<TShapeOutline> outlines;
    for (int side : Sides)
        outlines.push_back({sizeName("Circle", side), drawn(side, inCircle)});
    for (int side : Sides)
        outlines.push_back({sizeName("Diamond", side), drawn(side, [side](double x, double y) {
                                return inDiamond(x, y, side);
                            })});
    for (int side : Sides)
        outlines.push_back({sizeName("Heart", side), drawn(side, inHeart)});
    addGlyphs("Letter", OutlineGlyphs::Letters(), outlines);
    addGlyphs("Number", OutlineGlyphs::Digits(), outlines);
    return outlines;
}
