/*
 * Gives formats a default check of grids against their capability bits, and a Write that refuses
 * unless overridden.
 */
#include "formats/PuzzleFormat.h"

#include "formats/ExportError.h"
#include "model/Grid.h"

bool TPuzzleFormat::Holds(const TGrid &grid) const
{
    // The kind's own bit decides alone here, so pictures are not checked.
    if (grid.IsWordSearch())
        return Can(fcWordSearches);
    if (grid.IsSudoku())
        return Can(fcSudoku);
    if (grid.IsCoded() && !Can(fcCodedPuzzles))
        return false;
    if (grid.HasClueSquares() && !Can(fcClueSquares))
        return false;
    // Bars, circles and rebus squares refuse nothing here.
    return grid.Pictures.empty() || Can(fcPictures);
}

void TPuzzleFormat::Write(TGrid &, const TExportSettings &, const std::string &) const
{
    throw EExportError("Invalid export format");
}
