// Lays out the grid-pattern libraries that the build stages with the program: American grids,
// British blocked grids and barred grids in the sizes setters use, each pattern keeping the
// house rules of its kind. The patterns come from fixed seeds, so every build ships the same.
//
// Usage: qv_make_gridlibs <grid-library folder>

#include "common/Exceptions.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "model/tools/PatternMaker.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int PatternsPerSize = 40;
/// The most letters a barred pattern checks, in percent.
constexpr int BarredCheckedPercent = 66;

/// One size of one shipped library, with its style and the seed of its patterns.
struct TShippedSize
{
    const char *Library;
    int Side;
    uint32_t Seed;
    TPatternStyle Style;
};

// Every letter checked, at most about a sixth of the squares blocks, as American editors ask.
TPatternStyle american(int minEntries, int maxEntries, int minBlocks, int maxBlocks, int maxLength)
{
    return {.Start = TPatternStyle::OpenGrid,
            .Change = TPatternStyle::AddBlocks,
            .CheckedNumerator = 1,
            .CheckedDenominator = 1,
            .MinEntries = minEntries,
            .MaxEntries = maxEntries,
            .MinBlocks = minBlocks,
            .MaxBlocks = maxBlocks,
            .MaxLength = maxLength};
}

// Alternate letters checked from a lattice of blocks, each entry at least half checked.
TPatternStyle britishBlocked(int minEntries, int maxEntries, int minBlocks, int maxBlocks,
                             int maxLength)
{
    return {.Start = TPatternStyle::Lattice,
            .Change = TPatternStyle::AddBlocks,
            .CheckedNumerator = 1,
            .CheckedDenominator = 2,
            .MinEntries = minEntries,
            .MaxEntries = maxEntries,
            .MinBlocks = minBlocks,
            .MaxBlocks = maxBlocks,
            .MaxLength = maxLength};
}

// No blocks; bars end the entries, at most a third of each entry's letters is unchecked, and
// unchecked letters all over the grid, as in the barred grids setters make.
TPatternStyle barred(int minEntries, int maxEntries, int maxLength, int maxCheckedPercent)
{
    return {.Start = TPatternStyle::OpenGrid,
            .Change = TPatternStyle::AddBars,
            .CheckedNumerator = 2,
            .CheckedDenominator = 3,
            .MinEntries = minEntries,
            .MaxEntries = maxEntries,
            .MinBlocks = 0,
            .MaxBlocks = 0,
            .MaxLength = maxLength,
            .MaxCheckedPercent = maxCheckedPercent};
}

const std::vector<TShippedSize> &shippedSizes()
{
    static const std::vector<TShippedSize> sizes = {
        {"American", 15, 1515, american(74, 78, 34, 40, 9)},
        {"American", 21, 2121, american(136, 144, 62, 80, 11)},
        {"Standard", 13, 1313, britishBlocked(24, 30, 40, 60, 11)},
        {"Standard", 15, 1515, britishBlocked(28, 32, 56, 76, 13)},
        {"Barred", 12, 1212, barred(36, 44, 10, BarredCheckedPercent)},
        {"Barred", 13, 1313, barred(40, 48, 11, BarredCheckedPercent)},
    };
    return sizes;
}

void layShape(const TPatternShape &shape, TGrid &grid)
{
    for (int cell = 0; cell < shape.CellCount(); ++cell) {
        TSquare &square = *grid.SquareAt(cell % shape.Width() + 1, cell / shape.Width() + 1);
        if (shape.IsBlock(cell))
            grid.MakeBlock(square);
        if (shape.HasBarBefore(cell, wdAcross))
            grid.ToggleLeftBar(false, square);
        if (shape.HasBarBefore(cell, wdDown))
            grid.ToggleTopBar(false, square);
    }
}

std::string patternName(int number, const TGrid &grid, const TPatternShape &shape)
{
    char name[64];
    if (shape.BarCount() > 0)
        std::snprintf(name, sizeof name, "%02d - %d words, %d bars", number,
                      grid.TotalWordCount(false), shape.BarCount());
    else
        std::snprintf(name, sizeof name, "%02d - %d words, %d blocks", number,
                      grid.TotalWordCount(false), shape.BlockCount());
    return name;
}

// Patterns the library holds already are made again, up to a limit.
void addPatterns(const TShippedSize &size, TGridLibrary &library)
{
    TPatternMaker maker(size.Style, size.Side, size.Side, size.Seed);
    THeadlessMain program;
    TGridHost host;
    int added = 0;
    for (int tries = 0; added < PatternsPerSize; ++tries) {
        if (tries == PatternsPerSize * 20)
            throw EQvError("Too few different grid patterns of size " + std::to_string(size.Side));
        const TPatternShape shape = maker.Make();
        TGrid grid(size.Side, size.Side, program, host);
        layShape(shape, grid);
        added += library.AddPattern(patternName(added + 1, grid, shape), grid, TShapeHeld::Skip);
    }
}

void writeLibrary(const std::string &folder, const std::string &name)
{
    TGridLibrary library(folder + "/" + name + ".glb");
    for (const TShippedSize &size : shippedSizes())
        if (name == size.Library)
            addPatterns(size, library);
    library.SaveToFile();
    std::printf("%s: %d grid patterns\n", library.FileName().c_str(), library.Count());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <grid-library folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const char *name : {"American", "Standard", "Barred"})
            writeLibrary(argv[1], name);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
