// Draws the shape library that the build stages with the program: the outlines the new-puzzle
// wizard offers for vocabulary puzzles and word searches, each a shape of letter squares with
// voids around it.
//
// Usage: qv_make_shapelib <grid-library folder>

#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "model/tools/ShapeOutlines.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void layOutline(const TShapeOutline &outline, TGrid &grid)
{
    for (int y = 0; y < outline.Height(); ++y)
        for (int x = 0; x < outline.Width(); ++x)
            if (outline.Rows[y][x] == ' ')
                grid.MakeVoid(*grid.SquareAt(x + 1, y + 1));
}

void writeLibrary(const std::string &folder)
{
    TGridLibrary library(folder + "/Shapes.glb");
    THeadlessMain program;
    TGridHost host;
    for (const TShapeOutline &outline : ShippedShapeOutlines()) {
        TGrid grid(outline.Width(), outline.Height(), program, host);
        layOutline(outline, grid);
        library.AddPattern(outline.Name, grid, TShapeHeld::Skip);
    }
    library.SaveToFile();
    std::printf("%s: %d shapes\n", library.FileName().c_str(), library.Count());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <grid-library folder>\n", argv[0]);
        return 2;
    }
    try {
        writeLibrary(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
