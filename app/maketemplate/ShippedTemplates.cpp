#include "ShippedTemplates.h"

#include "app/NativeFile.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HeadlessMain.h"

#include <filesystem>

namespace {

constexpr const char *DefaultListName = "Default";
/// Words scored under this are the list's rarest (the SCOWL builder's sizes 70 to 95) and the
/// spellings of the other English variety.
constexpr int HouseMinScore = 30;
constexpr const char *EnglishAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr TColor LightGrey = 0xE0E0E0;

/// A blocked grid whose clues give the word lengths, checked for two-letter words and runs of
/// unchecked letters.
void makeCryptic(TGrid &grid)
{
    grid.SetSymmetry(symNormal);
    grid.StyleCheck = scCryptic;
    grid.ClueSettings.ClueProps.ShowLengths = 1;
}

/// Every letter checked, no word under three letters, no lengths after the clues.
void makeAmerican(TGrid &grid)
{
    grid.SetSymmetry(symNormal);
    grid.StyleCheck = scAmerican;
    grid.ClueSettings.ClueProps.NumberPeriod = true;
}

/// Squares are taken away to make an outline: no symmetry to keep.
void makeShape(TGrid &grid)
{
    grid.SetSymmetry(symNone);
    grid.ClueSettings.ClueProps.ShowLengths = 1;
}

void makeWordSearch(TGrid &grid)
{
    grid.MakeWordSearch();
}

void makeSudoku(TGrid &grid)
{
    grid.MakeSudoku();
    grid.Alphabet = DefaultSudokuSymbols(9);
    grid.SetSudokuBoxes(3, 3);
}

/// Arrowword grids: a double click or Space makes a clue square, and nothing is numbered.
void makeCluesInSquares(TGrid &grid)
{
    grid.SetSymmetry(symNone);
    grid.SetClueSquareBlocks(true);
    grid.SetClueSquareColour(LightGrey);
    grid.Numbering.Scheme = nsNone;
}

/// Words end at bars: a double click makes a bar, never a block.
void makeBarred(TGrid &grid)
{
    grid.SetSymmetry(symNormal);
    grid.Layout.NoDoubleClickBlocks = true;
    grid.ClueSettings.ClueProps.ShowLengths = 1;
}

/// Squares are numbered by the code of their letter.
void makeCoded(TGrid &grid)
{
    grid.SetSymmetry(symNormal);
    grid.Numbering.Scheme = nsCoded;
    grid.MakeRandomCode();
}

TFont fontNamed(const std::string &name, int points, uint8_t style)
{
    TFont font;
    font.Name = name;
    font.Style = style;
    font.SetSize(points);
    return font;
}

void writeTemplate(const TShippedTemplate &shipped, const std::string &folder)
{
    THeadlessSettings fresh;
    fresh.EditWithNumbers = true;
    fresh.GlobalDefaultListName = DefaultListName;
    THeadlessMain program(fresh);
    TGridHost host;
    TGrid grid(shipped.Width, shipped.Height, program, host);
    ApplyHouseStyle(grid);
    shipped.MakeKind(grid);
    grid.Renumber();
    SaveNativePuzzle(grid, (std::filesystem::path(folder) / (shipped.Name + ".ctm")).string(),
                     false);
}

} // namespace

const std::vector<TShippedTemplate> &ShippedTemplates()
{
    static const std::vector<TShippedTemplate> templates = {
        {"Default", 15, 15, makeCryptic},
        {"Standard", 15, 15, makeCryptic},
        {"American", 15, 15, makeAmerican},
        {"Shape", 15, 15, makeShape},
        {"Word Search", 15, 15, makeWordSearch},
        {"Sudoku", 9, 9, makeSudoku},
        {"Clues in squares", 11, 11, makeCluesInSquares},
        {"Barred", 12, 12, makeBarred},
        {"Coded", 15, 15, makeCoded},
    };
    return templates;
}

void ApplyHouseStyle(TGrid &grid)
{
    grid.Words.FillSettings.BaseList = DefaultListName;
    grid.Words.FillSettings.MinScore = HouseMinScore;
    grid.SetDefaultWordList(DefaultListName);
    grid.Alphabet = EnglishAlphabet;
    TCluePropRec &clues = grid.ClueSettings.ClueProps;
    clues.AcrossHeading = "Across";
    clues.DownHeading = "Down";
    clues.AcrossLetter = 'A';
    clues.DownLetter = 'D';
    clues.HeadingStyle = 1;
    clues.BoldNumbers = true;
    clues.NumberGap = 200;
    clues.ClueGap = 50;
    clues.LinkText = "See %s";
    // Arial is the face every output of the program knows by name (its PostScript and web
    // forms included); the desktop draws it with a metric-compatible font.
    TFont letters = fontNamed("Arial", 12, 0);
    letters.Charset = grid.Charset();
    grid.SetLetterFont(letters);
    grid.ClueSettings.ClueFont = fontNamed("Arial", 10, 0);
}

void WriteShippedTemplates(const std::string &folder)
{
    std::filesystem::create_directories(folder);
    for (const TShippedTemplate &shipped : ShippedTemplates())
        writeTemplate(shipped, folder);
}
