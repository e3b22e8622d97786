// The views the grid shows: for editing, the puzzle as the solver sees it, and the solution.
#include "model/Grid.h"
#include "model/GridHost.h"

void TGrid::SetView(TGridView view)
{
    PuzzleView = view == gvPuzzle;
    SolutionView = view == gvSolution;
    const bool wanted = view == gvPuzzle || (view == gvEdit && main_.EditWithNumbers());
    Numbering.NumbersWhileEditing = wanted && !(IsUnnumbered() && !HasCustomNumbers());
    ClearSelection();
    ApplySquareSize(Layout.SquareSize);
    host_.InvalidateGrid();
    host_.ViewChanged();
}

TGridView TGrid::View() const
{
    return PuzzleView ? gvPuzzle : SolutionView ? gvSolution : gvEdit;
}

std::string TGrid::UnmodifiedSuffix() const
{
    if (Modified() || FileName.find("Untitled") != std::string::npos)
        return {};
    return " (unmodified)";
}
