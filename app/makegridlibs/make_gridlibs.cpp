// Lays out the grid-pattern libraries that the build stages with the program: American grids,
// British blocked grids and barred grids in the sizes setters use, each pattern keeping the
// house rules of its kind. The patterns come from fixed seeds, so every build ships the same.
// A pattern is shipped only when the shipped word list fills it, with the Grid Filling dialog's
// settings of its kind's template, within a budget of search steps: a setter who picks it in
// the new-puzzle wizard gets a fill at once.
//
// Usage: qv_make_gridlibs <grid-library folder> <word list> <template folder>

#include "PatternFillCheck.h"
#include "app/GridFillStart.h"
#include "app/NativeFile.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/GridLibrary.h"
#include "model/HeadlessMain.h"
#include "model/tools/PatternMaker.h"
#include "words/WordList.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int PatternsPerSize = 40;
/// The most letters a barred pattern checks, in percent.
constexpr int BarredCheckedPercent = 66;
/// The search steps a pattern's fill from each of the check's seeds may take: under a second of
/// AutoFill on the largest grids. A pattern that takes longer from one seed is often far slower
/// from others.
constexpr int64_t FillStepBudget = 1500;

/// One size of one shipped library, with its style and the seed of its patterns.
struct TShippedSize
{
    const char *Library;
    int Side;
    uint32_t Seed;
    TPatternStyle Style;
};

// Every letter checked, as American editors ask, and no entry longer than eight letters: open
// corners of long crossing entries are what the shipped list fills slowly or not at all. A 15 x 15
// pattern keeps an editor's 78 entries; a 21 x 21 one takes up to 160 shorter entries and blocks
// on up to a fifth of its squares, since with 144 entries or fewer only one pattern in four or
// five fills at once.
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
        {"American", 15, 1515, american(76, 78, 36, 40, 8)},
        {"American", 21, 2121, american(150, 160, 80, 96, 8)},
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

/// The Grid Filling dialog's settings of the template the new-puzzle wizard makes a puzzle of a
/// library's kind from.
TAutoFillRec templateFillSettings(const std::string &templateFolder, const std::string &name)
{
    THeadlessMain program;
    TGridHost host;
    const std::string file = templateFolder + "/" + name + ".ctm";
    const std::unique_ptr<TGrid> made =
        LoadNativePuzzleFile(file, {.AsTemplate = true}, program, host, nullptr);
    if (!made)
        throw EQvError("The template " + file + " is empty");
    return made->Words.FillSettings;
}

/// The patterns chosen for one size, in the order they were made.
struct TChosenPatterns
{
    std::vector<TPatternShape> Shapes;
    int Unfilled = 0;
};

// A pattern made already is made anew, and patterns that do not fill within the budget are left
// out, up to a limit of tries. Every size has a word list of its own, so that the sizes can be
// chosen side by side.
TChosenPatterns choosePatterns(const TShippedSize &size, const std::string &listFile,
                               const TAutoFillRec &settings)
{
    TWordList list(listFile);
    const TPatternFillCheck check(list, settings, FillStepBudget);
    TPatternMaker maker(size.Style, size.Side, size.Side, size.Seed);
    THeadlessMain program;
    TGridHost host;
    TChosenPatterns chosen;
    for (int tries = 0; static_cast<int>(chosen.Shapes.size()) < PatternsPerSize; ++tries) {
        if (tries == PatternsPerSize * 20)
            throw EQvError("Too few different grid patterns of size " + std::to_string(size.Side) +
                           " fill");
        TPatternShape shape = maker.Make();
        if (std::find(chosen.Shapes.begin(), chosen.Shapes.end(), shape) != chosen.Shapes.end())
            continue;
        TGrid grid(size.Side, size.Side, program, host);
        layShape(shape, grid);
        // The wizard's AutoFill starts at the first letter square.
        grid.Cursor = FirstLetterSquareFrom(grid, {1, 1}).value_or(TPoint{1, 1});
        if (check.Fills(grid))
            chosen.Shapes.push_back(std::move(shape));
        else
            ++chosen.Unfilled;
    }
    return chosen;
}

void addPatterns(const TShippedSize &size, const TChosenPatterns &chosen, TGridLibrary &library)
{
    THeadlessMain program;
    TGridHost host;
    int number = 0;
    for (const TPatternShape &shape : chosen.Shapes) {
        TGrid grid(size.Side, size.Side, program, host);
        layShape(shape, grid);
        library.AddPattern(patternName(++number, grid, shape), grid, TShapeHeld::Skip);
    }
    std::printf("%s %dx%d: %d patterns, %d left out unfilled\n", size.Library, size.Side, size.Side,
                number, chosen.Unfilled);
}

/// Chooses the patterns of every shipped size side by side, each search on a thread of its own,
/// and writes the libraries.
void writeLibraries(const std::string &folder, const std::string &listFile,
                    const std::string &templateFolder)
{
    std::vector<std::future<TChosenPatterns>> chosen;
    for (const TShippedSize &size : shippedSizes())
        chosen.push_back(std::async(std::launch::async, choosePatterns, std::cref(size),
                                    std::cref(listFile),
                                    templateFillSettings(templateFolder, size.Library)));
    std::map<std::string, TGridLibrary> libraries;
    for (size_t i = 0; i < shippedSizes().size(); ++i) {
        const TShippedSize &size = shippedSizes()[i];
        TGridLibrary &library =
            libraries.try_emplace(size.Library, folder + "/" + size.Library + ".glb").first->second;
        addPatterns(size, chosen[i].get(), library);
    }
    for (auto &[name, library] : libraries) {
        library.SaveToFile();
        std::printf("%s: %d grid patterns\n", library.FileName().c_str(), library.Count());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <grid-library folder> <word list> <template folder>\n",
                     argv[0]);
        return 2;
    }
    try {
        writeLibraries(argv[1], argv[2], argv[3]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
