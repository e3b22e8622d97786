/*
 * Copies grid settings into a flat set of dialog values and back again. The two directions mirror
 * each other field by field, so a new setting needs a line in both, or it is lost on the way. They
 * differ where the grid has a special state: default or unset colours, arrows that are not custom,
 * and editing numbers that depend on the numbering scheme.
 */
#include "app/GridProperties.h"

#include "model/Grid.h"

TGridPropertyValues ReadGridProperties(const TGrid &grid)
{
    TGridPropertyValues values;
    values.LetterSize = grid.Layout.LetterSizePct;
    values.NumberSize = grid.Layout.NumberSizePct;
    values.LineWidth = grid.Layout.LineWidthPct;
    values.BarWidth = grid.Layout.BarWidthPct;
    // The grid stores the prohibition and the dialog the permission, so both flags are inverted
    // here and again in WriteGridProperties.
    values.AllowBars = !grid.Layout.NoDoubleClickBars;
    values.AllowBlocks = !grid.Layout.NoDoubleClickBlocks;
    values.NumberSides = grid.Numbering.NumberSides;
    values.ColumnLabels = grid.Numbering.ColumnLabels;
    values.RowLabels = grid.Numbering.RowLabels;
    values.ClueBlocks = grid.ClueBlockDefault();
    values.Numbering = grid.Numbering.Scheme;
    values.Zoom = grid.Layout.Zoom;
    values.ThickBorder = grid.Layout.ThickBorder;
    values.NoInternalLines = grid.Display.NoInternalLines;
    values.PuzzleSquareSize = grid.Layout.PuzzleSquareSize;
    values.SolutionSquareSize = grid.Layout.SolutionSquareSize;
    values.LineColour = grid.Layout.LineColour;
    // A key word colour of clDefault is handed out as the line colour, so the dialog gets an
    // actual colour to show.
    values.KeyWordColour = grid.Display.KeyWordColour == clDefault ? grid.Layout.LineColour
                                                                   : grid.Display.KeyWordColour;
    values.BlockColour = grid.Layout.BlockColour;
    // clNone tells the dialog that the grid has no clue square colour of its own. This differs
    // from an empty optional, which on writing means that the colour is left alone.
    values.ClueSquareColour = grid.ClueSquareColourSet() ? grid.ClueSquareColour() : clNone;
    values.LetterColour = grid.GetLetterFont().Color;
    values.NumberColour = grid.Display.NumberColour;
    values.ItalianBlocks = grid.ItalianBlocks;
    values.ItalianMargin = grid.Display.ItalianMarginPct;
    values.ClueSquareLines = grid.Display.ClueSquareLines;
    values.FullClueDividers = grid.Display.FullClueDividers;
    values.ClueSquaresInSolution = grid.Display.ClueSquaresInSolution;
    values.CustomArrows = grid.Arrows.CustomArrows;
    // Without custom arrows the sizes keep the defaults of TGridPropertyValues, such as a head
    // length of 10, and whatever the grid holds is not passed on.
    if (grid.Arrows.CustomArrows) {
        values.ArrowHeadLength = grid.Arrows.ArrowHeadLength;
        values.ArrowHeadWidth = grid.Arrows.ArrowHeadWidth;
        values.ArrowLineWidth = grid.Arrows.ArrowLineWidth;
        values.ArrowStraightStart = grid.Arrows.ArrowStraightStart;
        values.ArrowBendStart = grid.Arrows.ArrowBendStart;
        values.ArrowBendEnd = grid.Arrows.ArrowBendEnd;
        values.ArrowSideOffset = grid.Arrows.ArrowBendSideOffset;
        values.ArrowsForContinued = grid.Arrows.ArrowsForContinued;
    }
    values.WordSearchLines = grid.Display.WordSearchLines;
    values.NumbersShown = grid.Numbering.NumbersWhileEditing;
    return values;
}

namespace {

// Each colour is written on its own: an empty optional skips that one and has no effect on the
// others.
void writeColours(const TGridPropertyValues &values, TGrid &grid)
{
    if (values.LineColour)
        grid.Layout.LineColour = *values.LineColour;
    if (values.KeyWordColour)
        grid.Display.KeyWordColour = *values.KeyWordColour;
    if (values.BlockColour)
        grid.Layout.BlockColour = *values.BlockColour;
    if (values.ClueSquareColour)
        grid.SetClueSquareColour(*values.ClueSquareColour);
    if (values.LetterColour) {
        // The font is copied, recoloured and set as a whole, so its other attributes stay as they
        // were.
        TFont font = grid.GetLetterFont();
        font.Color = *values.LetterColour;
        grid.SetLetterFont(font);
    }
    if (values.NumberColour)
        grid.Display.NumberColour = *values.NumberColour;
}

// The sizes are written even when CustomArrows is off. Values read from a grid without custom
// arrows therefore bring the dialog's defaults with them when they are written back.
void writeArrows(const TGridPropertyValues &values, TGrid &grid)
{
    grid.Arrows.CustomArrows = values.CustomArrows;
    grid.Arrows.ArrowHeadLength = values.ArrowHeadLength;
    grid.Arrows.ArrowHeadWidth = values.ArrowHeadWidth;
    grid.Arrows.ArrowLineWidth = values.ArrowLineWidth;
    grid.Arrows.ArrowStraightStart = values.ArrowStraightStart;
    grid.Arrows.ArrowBendStart = values.ArrowBendStart;
    grid.Arrows.ArrowBendEnd = values.ArrowBendEnd;
    // This field has a different name on each side: ArrowSideOffset in the values is
    // ArrowBendSideOffset in the grid.
    grid.Arrows.ArrowBendSideOffset = values.ArrowSideOffset;
    grid.Arrows.ArrowsForContinued = values.ArrowsForContinued;
}

} // namespace

void WriteGridProperties(const TGridPropertyValues &values, TGrid &grid)
{
    grid.Layout.LetterSizePct = values.LetterSize;
    grid.Layout.NumberSizePct = values.NumberSize;
    grid.Layout.LineWidthPct = values.LineWidth;
    grid.Layout.BarWidthPct = values.BarWidth;
    grid.Layout.NoDoubleClickBars = !values.AllowBars;
    grid.Layout.NoDoubleClickBlocks = !values.AllowBlocks;
    grid.Numbering.NumberSides = values.NumberSides;
    grid.Numbering.ColumnLabels = values.ColumnLabels;
    grid.Numbering.RowLabels = values.RowLabels;
    grid.SetClueSquareBlocks(values.ClueBlocks);
    // The scheme has to be set before NumbersWhileEditing is worked out at the end, because that
    // test reads it back from the grid.
    grid.Numbering.Scheme = values.Numbering;
    grid.Layout.Zoom = values.Zoom;
    grid.Layout.ThickBorder = values.ThickBorder;
    grid.Display.NoInternalLines = values.NoInternalLines;
    grid.Layout.PuzzleSquareSize = values.PuzzleSquareSize;
    grid.Layout.SolutionSquareSize = values.SolutionSquareSize;
    writeColours(values, grid);
    grid.ItalianBlocks = values.ItalianBlocks;
    grid.Display.ItalianMarginPct = values.ItalianMargin;
    grid.Display.ClueSquareLines = values.ClueSquareLines;
    grid.Display.FullClueDividers = values.FullClueDividers;
    grid.Display.ClueSquaresInSolution = values.ClueSquaresInSolution;
    writeArrows(values, grid);
    grid.Display.WordSearchLines = values.WordSearchLines;
    // Numbers are shown while editing only if there can be some: with the scheme nsNone and no
    // custom numbers the result is false even when the user asked for them.
    grid.Numbering.NumbersWhileEditing =
        values.NumbersShown && (grid.Numbering.Scheme != nsNone || grid.HasCustomNumbers());
}
