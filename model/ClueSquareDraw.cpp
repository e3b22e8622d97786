// How an arrowword clue square draws its background and its clue lines.
#include "common/Charsets.h"
#include "common/Scripter.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridColours.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Compared with whole lines, so a hyphen inside a clue's text does not make a divider.
const std::string dividerLine = "-";

// Both are needed: the square must carry its own formatting and that formatting must currently be
// visible. Otherwise the grid's clue-square colour applies.
bool formattingShown(const TSquare &square)
{
    return (square.Flags & sfFormatted) != 0 && square.FormattingVisible();
}

// A clue square laid out for no lines at all still gets one, rather than a division by zero.
int lineSlots(const TSquare &square)
{
    return std::max(1, square.ClueLineCount);
}

bool linesHidden(const TGrid &grid)
{
    return grid.SolutionView && !grid.Display.ClueSquaresInSolution;
}

} // namespace

// Draw and DrawVector use this number to centre the block, since a divider takes only four fifths
// of a line's height.
int TClueSquare::dividerCount() const
{
    return static_cast<int>(std::count(ClueLines.begin(), ClueLines.end(), dividerLine));
}

// Paints in layers: background, then clue lines, then bars. Selection outranks the square's own
// formatting, which outranks the grid's clue-square colour. The bars are drawn even when the lines
// are hidden or blanked.
void TClueSquare::Draw(int size, int, TCanvas &canvas)
{
    const TGrid &grid = Grid();
    const TGridColours colours = grid.Colours();
    const int s = size, ys = grid.YSign;
    const TFont savedFont = canvas.Font;
    const TPen savedPen = canvas.Pen;
    const unsigned savedAlign = canvas.TextAlign;
    const TColor savedBrush = canvas.Brush.Color;
    const auto fill = [&](TColor colour) {
        canvas.Brush.Color = colour;
        canvas.FillRect(Bounds);
    };
    if (Selected != 0) {
        fill(colours.SelectedBackground);
        canvas.Font.Color = colours.SelectedForeground;
    } else if (formattingShown(*this)) {
        // A default colour falls back to the grid's, and a picture replaces the colour altogether.
        // With no colour, the screen still gets the window colour, while other output is left
        // unpainted.
        const TColor colour = BackColor == clDefault ? grid.ClueSquareColour() : BackColor;
        if (Picture)
            Picture->DrawInRect(canvas, Bounds, grid.OnScreen);
        else if (colour != clNone)
            fill(colour);
        else if (grid.OnScreen)
            fill(clWindow);
        if (LetterColor != clDefault)
            canvas.Font.Color = LetterColor;
    } else if (grid.ClueSquareColour() != clNone) {
        fill(grid.ClueSquareColour());
    }
    // The fill is finished, so the brush colour goes back now; font, pen and alignment are still
    // needed for the lines and are restored at the end.
    canvas.Brush.Color = savedBrush;

    if (!linesHidden(grid)) {
        const int slots = lineSlots(*this);
        // Multiplying by YSign keeps the square's height positive whichever way the y axis runs,
        // so each slot gets an equal share of it.
        canvas.Font.SetHeight(-(ys * (Bounds.Bottom - Bounds.Top)) / slots);
        const int height = std::abs(canvas.Font.Height());
        const int lines = static_cast<int>(ClueLines.size());
        // Half the unused height goes above the text. For a square 100 high with 5 slots, height
        // is 20; three lines of which one is a divider give f = (20 * 2 + 4) / 2 = 22.
        const int f = (height * (slots - lines) + dividerCount() * (height / 5)) / 2;
        if (!(grid.PuzzleView && BlankInPuzzle != 0)) {
            // Clue lines are centred whatever alignment the letters use.
            canvas.TextAlign = TA_CENTER | TA_TOP;
            canvas.Pen.Width = s / 50;
            canvas.Pen.Color = canvas.Font.Color;
            const int inset = grid.Display.FullClueDividers ? 0 : s / 7;
            const int x = s * (Col() - 1) + (s + 1) / 2;
            int u = 0;
            for (int i = 0; i < lines; ++i) {
                // Continuing that example, the offsets from the top are 22, 42 and, with u at 4
                // after the divider, 58. The last line ends at 78, which leaves 22 below as well.
                const int y = Bounds.Top + ys * (f + i * height - u);
                if (ClueLines[i] == dividerLine) {
                    canvas.MoveTo(Bounds.Left - 1 + inset, y + ys * (s / 10));
                    canvas.LineTo(Bounds.Right - inset, y + ys * (s / 10));
                    // Must come after the divider is drawn, as only the lines below it move up.
                    u += height / 5;
                } else {
                    canvas.TextOut(x, y, AnsiToWide(ClueLines[i], grid.Charset()));
                }
            }
        }
    }
    canvas.Font = savedFont;
    canvas.Pen = savedPen;
    canvas.TextAlign = savedAlign;
    // Runs after the canvas state is restored, so the clue font and pen do not carry over into the
    // bars.
    DrawBars(size, canvas);
}

void TClueSquare::Redraw(int size, TCanvas &canvas)
{
    const TGrid &grid = Grid();
    if (grid.SolutionView)
        return;
    // Draw paints nothing under a plain square when the grid's colour is clNone, so the old lines
    // would show through the new ones. This fill wipes them first, using the window colour if
    // there is no other.
    if (Selected == 0 && (Flags & sfFormatted) == 0 && !grid.ClueSquareColourSet()) {
        TColor colour = BackColor == clDefault ? grid.ClueSquareColour() : BackColor;
        if (colour == clNone)
            colour = clWindow;
        // The whole brush is saved here because its style is replaced along with its colour.
        const TBrush saved = canvas.Brush;
        canvas.Brush = {colour, bsSolid};
        canvas.FillRect(Bounds);
        canvas.Brush = saved;
    }
    canvas.TextAlign = TA_CENTER | TA_TOP;
    Draw(size, 0, canvas);
}

// Follows the same layout as Draw, but with y growing upwards, so that Top is the larger number
// and lines go down by subtraction. The graphics state is bracketed by GSave and GRestore, and the
// bars come after it.
void TClueSquare::DrawVector(int size, TScripter &scripter)
{
    const TGrid &grid = Grid();
    const TGridColours colours = grid.Colours();
    const int s = size;
    scripter.GSave();
    if (Selected != 0) {
        scripter.SetColor(colours.SelectedBackground);
        scripter.FillBox(Bounds);
    } else if (formattingShown(*this)) {
        const TColor colour = BackColor == clDefault ? grid.ClueSquareColour() : BackColor;
        // White is treated like no colour: nothing is painted for it.
        if (colour != clNone && ColorToRGB(colour) != clWhite) {
            scripter.SetColor(colour);
            scripter.FillBox(Bounds);
        }
    } else if (grid.ClueSquareColour() != clNone) {
        scripter.SetColor(grid.ClueSquareColour());
        scripter.FillBox(Bounds);
    }
    if (!linesHidden(grid)) {
        scripter.SetColor(LetterColor == clDefault ? grid.GetLetterFont().Color : LetterColor);
        const int slots = lineSlots(*this);
        const int c = (Bounds.Top - Bounds.Bottom) / slots;
        scripter.SetFontSize(c);
        const int lines = static_cast<int>(ClueLines.size());
        const int f = ((slots - lines) * c + dividerCount() * (c / 5)) / 2;
        if (!(grid.PuzzleView && BlankInPuzzle != 0)) {
            const int inset = grid.Display.FullClueDividers ? 0 : s / 7;
            int u = 0;
            for (int i = 0; i < lines; ++i) {
                if (ClueLines[i] == dividerLine) {
                    const int y = Bounds.Top + u - c * (i + 1) - f + s / 16 + 3;
                    scripter.SetLineWidth(s / 50);
                    scripter.MoveTo(Bounds.Left + inset, y);
                    scripter.LineToStroke(Bounds.Right - inset, y);
                    u += c / 5;
                } else {
                    // The position is near the bottom of the line's slot, hence i + 1. With Top
                    // 100, c 20 and f 22, the first slot runs from 78 to 58 and its text sits at
                    // 61.
                    scripter.TextCentred(s * (Col() - 1) + s / 2,
                                         Bounds.Top + u - f - c * (i + 1) + 3, ClueLines[i]);
                }
            }
        }
    }
    scripter.GRestore();
    DrawBarsVector(size, scripter);
}
