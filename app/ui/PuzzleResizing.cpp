// A new puzzle from part or all of a puzzle window's grid, in a size of its own.
#include "app/NativeFile.h"
#include "app/TempPuzzleFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/ResizeDi.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

std::optional<TResizePlacement> AskResizePlacement(TCWWin &window)
{
    TGrid &grid = window.Grid();
    TResizeDi dialog(&window, grid.Width(), grid.Height(), UsedGridArea(grid));
    dialog.OnHighlight = [&grid](TPoint from, TPoint to) { SelectGridPart(grid, from, to); };
    dialog.SetPlacement(dialog.Placement());
    const bool chosen = dialog.exec() == QDialog::Accepted;
    grid.ClearSelection();
    return chosen ? std::optional(dialog.Placement()) : std::nullopt;
}

void TCWWin::Resize1Click()
{
    if (const std::optional<TResizePlacement> placement = main_.ChooseResizePlacement(*this))
        MakeResizedPuzzle(*placement);
}

TCWWin *TCWWin::MakeResizedPuzzle(const TResizePlacement &placement)
{
    // The old puzzle serves as the new one's template through a private file that no one can
    // replace, or point elsewhere, before it is read.
    TTempPuzzleFile temporary("qvn", ".ctm");
    TCWWin *made = nullptr;
    try {
        temporary.Write(SaveNativePuzzleToString(*grid_, temporary.Name()));
        made =
            main_.NewPuzzleFromTemplate(temporary.Name(), placement.NewWidth, placement.NewHeight);
    } catch (const EAbort &) {
        return nullptr;
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
        return nullptr;
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
        return nullptr;
    }
    if (!made)
        return nullptr;
    TGrid &grid = made->Grid();
    grid.TemplateName = grid_->TemplateName;
    LayResizedPart(*grid_, grid, placement);
    main_.SizeMainFormToGrid(*made);
    made->Host().InvalidateGrid();
    return made;
}
