/*
 * Turns a grid into a Sudoku or a word search by setting its kind, numbering and display, and lays
 * out Sudoku boxes. The box size is held in the bars themselves: SetSudokuBoxes draws them, and
 * FindSudokuBoxSize reads the size back from the first row and column.
 */
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/UndoGroup.h"

namespace {

const char *const SudokuKindName = "Sudoku";
const char *const WordSearchKindName = "Word Search";

} // namespace

void TGrid::SetSudokuBoxes(int boxWidth, int boxHeight)
{
    ClearSelection();
    if (boxWidth < 1 || boxHeight < 1 || width_ != height_)
        return;
    // The bars join the clearing in one undo step.
    const TUndoGroup group(*history_);
    // A grid with empty squares loses just its blocks, bars and voids; one without any is cleared
    // of all parts.
    ClearParts(HasEmptySquares() ? (gpBlocks | gpBars | gpVoids) : gpAll);
    // Width 9 and boxes of 3 give c = 1 and 2, so bars stand left of columns 4 and 7.
    for (int c = 1; c <= width_ / boxWidth - 1; ++c)
        for (int y = 1; y <= height_; ++y)
            ToggleLeftBar(false, *SquareAt(boxWidth * c + 1, y));
    for (int d = 1; d <= height_ / boxHeight - 1; ++d)
        for (int x = 1; x <= width_; ++x)
            ToggleTopBar(false, *SquareAt(x, boxHeight * d + 1));
    host_.InvalidateGrid();
}

void TGrid::FindSudokuBoxSize(int &boxWidth, int &boxHeight) const
{
    // The first bar ends the first box: found at column 4, it gives a width of 3.
    int x = 2;
    while (x < width_ && GetSquare(x, 1).LeftBar == 0)
        ++x;
    int y = 2;
    while (y < height_ && GetSquare(1, y).TopBar == 0)
        ++y;
    boxWidth = x - 1;
    boxHeight = y - 1;
}

void TGrid::MakeSudoku()
{
    SetSymmetry(symNone);
    ShowAllLetters();
    KeyWordMode = false;
    // A second call stops here, so the name gets its suffix once.
    if (IsSudoku())
        return;
    TemplateName += std::string(" (") + SudokuKindName + ")";
    Kind = pkSudoku;
    Numbering.Scheme = nsNone;
    Numbering.NumbersWhileEditing = false;
    Display.NoInternalLines = false;
    if (FileServices)
        FileServices->HideClueMenu();
}

void TGrid::MakeWordSearch()
{
    SetSymmetry(symNone);
    ShowAllLetters();
    Display.KeyWordsInSolution = true;
    Display.KeyWordsInPuzzle = false;
    KeyWordMode = true;
    if (IsWordSearch())
        return;
    TemplateName += std::string(" (") + WordSearchKindName + ")";
    Kind = pkWordSearch;
    Numbering.Scheme = nsNone;
    Numbering.NumbersWhileEditing = false;
    Display.NoInternalLines = true;
    Renumber();
    host_.ApplyZoom();
    if (FileServices)
        FileServices->HideClueMenu();
}

void TGrid::SetGivensHint(const std::string &text)
{
    host_.SetLongHint(text);
    main_.SetStatusText(text);
}

std::string DefaultSudokuSymbols(int n)
{
    std::string symbols;
    // 4 gives 1234, 16 gives 0 to 9 and A to F, and 20 gives A to T.
    if (n <= 9) {
        for (int i = 1; i <= n; ++i)
            symbols += static_cast<char>('0' + i);
    } else if (n >= 17 && n <= 26) {
        for (int i = 0; i < n; ++i)
            symbols += static_cast<char>('A' + i);
    } else {
        symbols = "0123456789";
        for (int i = 0; i < n - 10 && i < 26; ++i)
            symbols += static_cast<char>('A' + i);
    }
    return symbols;
}
