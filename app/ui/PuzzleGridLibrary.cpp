// A puzzle window's grid pattern added to a grid library, and a library's pattern laid on it.
#include "app/GridLibraryNames.h"
#include "app/ui/AddGridDi.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/UseLibGridDi.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"
#include "model/UndoGroup.h"
#include "platform/MessageBox.h"

void TCWWin::AddGridLibClick()
{
    if (!grid_)
        return;
    const TGrid &grid = *grid_;
    const std::string name = std::to_string(grid.TotalWordCount(false)) + "-Word " +
                             std::to_string(grid.CountLetterSquares(false)) + "-Letters";
    const std::optional<TGridLibraryChoice> choice =
        main_.ChooseGridLibrary(name, DefaultGridLibrary(grid));
    if (!choice)
        return;
    try {
        // A library that cannot be read is not written: it would lose its patterns.
        TGridLibrary library(choice->FileName);
        library.LoadFromFile(0, 0);
        if (library.HoldsShapeOf(grid) && !AgreeToAddShapeAgain(this))
            return;
        if (library.AddPattern(choice->PatternName, grid, TShapeHeld::AddAgain))
            library.SaveToFile();
    } catch (const EQvError &error) {
        RunMessageBox(this, error.what(), "Grid Library", MB_OK | MB_ICONERROR);
    }
}

namespace {

bool blankGrid(const TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (!square.IsEmptyLetterSquare() || square.LeftBar || square.TopBar)
            return false;
    }
    return true;
}

} // namespace

// Cancel leaves a blank grid whichever library showed the patterns last: the grid was blank
// before the dialog, and only previews have changed it since.
void TCWWin::DoUseGridLib()
{
    if (!grid_)
        return;
    TGrid &grid = *grid_;
    if (!blankGrid(grid)) {
        if (RunMessageBox(this, "This will delete everything in your current grid. Continue?",
                          "Grid Library", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        grid.ClearAll();
        Host().InvalidateGrid();
    }
    TUseLibGridDi dialog(this, main_.Settings.GridLibrary, grid);
    // The patterns tried in the dialog and the one kept are one undo step.
    const TUndoGroup group(grid.History());
    if (dialog.exec() != QDialog::Accepted)
        grid.ClearParts(gpAll);
    grid.RenumberAndShowStats();
}
