// Squares, clue squares, arrows, key words and the cursor drawn on the recording canvas.
#include "GridFixture.h"
#include "model/GridColours.h"
#include "model/PropSquare.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// Squares of 100 pixels with 4-pixel lines and 20-pixel bars: the square at (x, y) has the
// rectangle from (100 (x - 1) + 2, 100 (y - 1) + 2) to (100 x - 2, 100 y - 2).
struct DrawFixture : GridFixture
{
    // Draw is called on single squares here, so the constructor makes the canvas ready by hand:
    // the square size comes first because the letter font is read from the grid after it. Tests
    // later check that this font and alignment are back in place after a draw.
    explicit DrawFixture(const std::vector<std::string> &rows) : GridFixture(rows)
    {
        Grid->ApplySquareSize(100);
        Canvas.Font = Grid->GetLetterFont();
        Canvas.TextAlign = TA_CENTER | TA_TOP;
    }

    // Clears the recording before drawing, so that Only, CallsOf and Count see the calls of one
    // square and one draw. The canvas font and alignment outlive the clearing. Tests that call the
    // grid's own drawing methods do not pass through here and must clear the canvas themselves.
    const std::vector<TRecordedCall> &Draw(int x, int y)
    {
        Canvas.Clear();
        At(x, y).Draw(100, Grid->MeasureLetterBaseline(Canvas), Canvas);
        return Canvas.Calls();
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion can't stand in a function that
    // returns a value. With no matching call the test is marked failed and an empty call is
    // returned, so the caller's comparisons go on without reading past the end; with several, the
    // first is returned.
    TRecordedCall Only(TCanvasCall kind) const
    {
        const std::vector<TRecordedCall> calls = Canvas.CallsOf(kind);
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? TRecordedCall{} : calls[0];
    }

    // Positions count from 1. Square (2, 1) gives {102, 2, 198, 98}: the 100-pixel cell less 2
    // pixels, half a line, on each side.
    static TRect BoundsAt(int x, int y)
    {
        return {100 * (x - 1) + 2, 100 * (y - 1) + 2, 100 * x - 2, 100 * y - 2};
    }

    TRecordingCanvas Canvas;
};

// Expected colours are read from a default-constructed set, so the tests keep holding when a
// default is changed, as long as the grid under test keeps its defaults.
const TGridColours defaults;

// The letter height by which the recording canvas centres letters of a font height.
int letterHeight(int fontHeight)
{
    // The divisions are of integers, so the order of the terms matters to the pixel. Tests place a
    // letter at (100 - letterHeight) / 2 below the top of its cell and compare exactly.
    const TTextMetric m = TRecordingCanvas::MetricsForHeight(fontHeight);
    return (m.InternalLeading - m.Descent - 1) / 2 + m.Height;
}

} // namespace

TEST(SquareDraw, BlocksFillTheirRectangleInTheBlockColour)
{
    DrawFixture f({"#.", ".."});
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Rect, DrawFixture::BoundsAt(1, 1));
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, clBlack);
    f.At(1, 1).Selected = 1;
    f.Draw(1, 1);
    // A selected block takes the selection's foreground colour, where a selected letter square is
    // filled with its background colour.
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, defaults.SelectedForeground);
    f.At(1, 1).Selected = 0;
    f.At(1, 1).SetBlockColor(clRed);
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, clRed);
    f.Grid->SolutionView = true; // formatting not shown in the solution
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, clBlack);
}

TEST(SquareDraw, ItalianBlocksFillAnInnerRectangle)
{
    DrawFixture f({".#"});
    f.Grid->ItalianBlocks = true;
    f.Draw(2, 1);
    // The full rectangle of square (2, 1) is {102, 2, 198, 98}; the inner one lies 12 pixels
    // further in on each side, which leaves 72 x 72.
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Rect, (TRect{114, 14, 186, 86}));
}

TEST(SquareDraw, HatchedPrintsDrawBlackBlocksGreyAndColouredOnesCrossHatched)
{
    DrawFixture f({"#."});
    f.Grid->HatchBlocks = true;
    f.Grid->Printing = true;
    f.Grid->DrawSquares(f.Canvas);
    // A black block is printed in solid grey, while the coloured one below keeps its colour and
    // gets the cross-hatched brush. Both HatchBlocks and Printing are set for this.
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush, (TBrush{clGray, bsSolid}));
    f.Canvas.Clear();
    f.Grid->Layout.BlockColour = clBlue;
    f.Grid->DrawSquares(f.Canvas);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush, (TBrush{clBlue, bsDiagCross}));
    // The hatched brush must not stay on the canvas, or whatever is filled next would be hatched
    // too.
    EXPECT_EQ(f.Canvas.Brush.Style, bsSolid);
}

TEST(SquareDraw, LettersAreCentredInTheirSquare)
{
    DrawFixture f({"...", "...", ".A."});
    ASSERT_EQ(f.Grid->GetLetterFont().Height(), -75);
    f.Draw(2, 3);
    const TRecordedCall text = f.Only(TCanvasCall::TextOut);
    EXPECT_EQ(text.Text, u"A");
    // Row 3 begins at y = 200 and column 2 has its middle at x = 150. With centred, top-aligned
    // text the point is the middle of the letter's upper edge, so only half of the spare height is
    // added to y.
    EXPECT_EQ(text.Points[0], (TPoint{150, 200 + (100 - letterHeight(-75)) / 2}));
    EXPECT_EQ(text.TextAlign, TA_CENTER | TA_TOP);
}

TEST(SquareDraw, WithNumbersShownShortTextsMoveRightAndBelowTheNumber)
{
    DrawFixture f({"...", "...", ".AB"});
    f.Grid->Numbering.NumbersWhileEditing = true;
    // The letter font depends on whether numbers are shown, so the size is applied again after the
    // switch: 80 % of 75 is 60. The canvas still holds the old font and is given the new one
    // below.
    f.Grid->ApplySquareSize(100);
    EXPECT_EQ(f.Grid->GetLetterFont().Height(), -60); // letters at 80 %
    f.Canvas.Font = f.Grid->GetLetterFont();
    const int h = letterHeight(-60);
    f.Draw(2, 3);
    // The top 20 pixels are kept for the number and the letter is centred in the 80 that remain,
    // one pixel lower; it also moves 16 pixels right of the middle at 150.
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Points[0],
              (TPoint{150 + 16, 20 + 200 + (100 - 20 - h) / 2 + 1}));
    f.At(3, 3).SetEntryText("QUA");
    f.Draw(3, 3);
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Points[0].X, 250); // three letters stay centred
}

TEST(SquareDraw, LongTextsShrinkToFourFifthsOfTheSquare)
{
    DrawFixture f({"A"});
    f.At(1, 1).SetEntryText("ABC");
    f.Draw(1, 1);
    const TRecordedCall text = f.Only(TCanvasCall::TextOut);
    EXPECT_EQ(text.Text, u"ABC");
    const int width = 3 * TRecordingCanvas::CharWidthForHeight(text.Font.Height());
    // The two limits work together: at most 80 pixels is four fifths of the square, and more than
    // 70 shows that the text was not shrunk much further than it had to be.
    EXPECT_GT(width, 70);
    EXPECT_LE(width, 80);
    EXPECT_EQ(f.Canvas.Font.Height(), -75); // restored
    // Centred for the shrunk font's height.
    EXPECT_EQ(text.Points[0].Y, (100 - letterHeight(text.Font.Height())) / 2);
}

TEST(SquareDraw, NumbersAndCornerTextsStandInTheirCorners)
{
    DrawFixture f({"...", "...", "..."});
    f.Grid->Numbering.NumbersWhileEditing = true;
    TSquare &square = f.At(2, 3);
    square.SetNumberText("12");
    square.CornerText = "X";
    f.Draw(2, 3);
    const std::vector<TRecordedCall> texts = f.Canvas.CallsOf(TCanvasCall::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, u"12");
    // The number starts 10 pixels right of the square's inner left edge at 102, on its upper edge
    // at 202. The corner text below ends 8 pixels left of the inner right edge at 198, hence its
    // right alignment.
    EXPECT_EQ(texts[0].Points[0], (TPoint{2 + 100 + 10, 2 + 200}));
    EXPECT_EQ(texts[0].TextAlign, TA_LEFT | TA_TOP);
    EXPECT_EQ(texts[0].Font.Height(), -24);
    EXPECT_EQ(texts[0].Font.Color, clBlack);
    EXPECT_TRUE(texts[0].TransparentText);
    EXPECT_EQ(texts[1].Text, u"X");
    EXPECT_EQ(texts[1].Points[0], (TPoint{198 - 8, 202}));
    EXPECT_EQ(texts[1].TextAlign, TA_RIGHT | TA_TOP);
    EXPECT_EQ(f.Canvas.TextAlign, TA_CENTER | TA_TOP);
    EXPECT_EQ(f.Canvas.Font.Height(), -75);
    // A numbered square with a bar moves every corner text in to half a bar.
    f.At(1, 1).LeftBar = 1;
    // The bar is on square (1, 1) but the square drawn is (2, 3), so the shift applies to the
    // whole grid. The precondition matters because the rule asks for a square that has both a
    // number and a bar.
    ASSERT_TRUE(f.At(1, 1).IsNumbered());
    f.Draw(2, 3);
    // Half a 20-pixel bar, 10, takes the place of half a line, 2, in both directions: the number
    // moves from (112, 202) to (120, 210).
    EXPECT_EQ(f.Canvas.CallsOf(TCanvasCall::TextOut)[0].Points[0], (TPoint{10 + 110, 10 + 200}));
    // Without numbers shown only the corner text is drawn.
    f.Grid->Numbering.NumbersWhileEditing = false;
    // The number text "12" is still stored in the square; switching the numbers off hides it
    // without clearing it.
    f.Draw(2, 3);
    EXPECT_EQ(f.Canvas.Texts(), (std::vector<std::u16string>{u"X"}));
}

TEST(SquareDraw, CirclesKeepClearOfCornerTexts)
{
    DrawFixture f({"..", ".."});
    TSquare &square = f.At(2, 2);
    square.SetCircle(true);
    f.Draw(2, 2);
    const TRecordedCall ellipse = f.Only(TCanvasCall::Ellipse);
    // With no corner text in the way the circle is a whole ellipse that fills the square's inner
    // rectangle, and nothing is filled behind it.
    EXPECT_EQ(ellipse.Rect, DrawFixture::BoundsAt(2, 2));
    EXPECT_EQ(ellipse.Pen.Width, 4);
    EXPECT_EQ(ellipse.Pen.Color, clWindowText);
    EXPECT_EQ(ellipse.Brush.Style, bsClear);
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::FillRect), 0u);

    f.Grid->Numbering.NumbersWhileEditing = true;
    square.SetNumberText("3");
    f.Draw(2, 2);
    const TRecordedCall arc = f.Only(TCanvasCall::Arc);
    // (2 x 102 + 198) / 3 is 134, a third of the way along the side. The arc runs counterclockwise
    // from (102, 134) on the left edge, round the bottom and right, to (134, 102) on the top edge,
    // which leaves the upper left corner open for the number.
    EXPECT_EQ(arc.Points,
              (std::vector<TPoint>{{102, (2 * 102 + 198) / 3}, {(2 * 102 + 198) / 3, 102}}));
    EXPECT_EQ(arc.ArcDirection, AD_COUNTERCLOCKWISE);

    // The number has to go first, so that the corner text alone decides where the circle opens.
    square.SetNumberText("");
    square.CornerText = "*";
    square.SetBackgroundColor(clRed);
    f.Draw(2, 2);
    const TRecordedCall right = f.Only(TCanvasCall::Arc);
    // The mirror image of the case above: from (166, 102) on the top edge to (198, 134) on the
    // right edge, which leaves the upper right corner open.
    EXPECT_EQ(right.Points,
              (std::vector<TPoint>{{(102 + 2 * 198) / 3, 102}, {198, (2 * 102 + 198) / 3}}));
    // A square with a background colour has its circle drawn in that colour.
    EXPECT_EQ(right.Pen.Color, clRed);
}

TEST(SquareDraw, SelectedAndGivenLettersTakeTheirColours)
{
    DrawFixture f({"AB"});
    f.At(1, 1).Selected = 1;
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, defaults.SelectedBackground);
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Font.Color, defaults.SelectedForeground);
    f.At(1, 1).AltHighlight = 1;
    f.Draw(1, 1);
    // Selected is still set here, so the alternative highlight changes the colour of a selection
    // rather than replacing it.
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, defaults.AltSelectedBackground);

    TSquare &given = f.At(2, 1);
    given.SetHintLetter(true);
    f.Draw(2, 1);
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Font.Color, defaults.GivenLetter);
    given.SetBold(true);
    given.SetItalic(true);
    given.SetFontColor(clRed);
    f.Draw(2, 1);
    // The square's own font colour wins over the colour of given letters, although the square is
    // still a given one.
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Font.Color, clRed);
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Font.Style, fsBold | fsItalic);
    // Bold and italic are seen in the recorded call only; the canvas font is plain again
    // afterwards, so the next square does not inherit them.
    EXPECT_EQ(f.Canvas.Font.Style, 0);

    // The puzzle view shows given letters only.
    f.Grid->PuzzleView = true;
    f.Draw(2, 1);
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::TextOut), 1u);
    f.At(1, 1).Selected = 0;
    f.Draw(1, 1);
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::TextOut), 0u);
}

TEST(SquareDraw, VoidsOnlyDrawTheirThickBorderPieces)
{
    DrawFixture f({"~~.", "~..", "..."});
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->Layout.ThickBorder = true;
    f.Grid->SetSquareSize(20);
    ASSERT_EQ(f.Grid->Layout.BorderMargin, 2);
    std::vector<TRect> pieces;
    f.At(1, 1).ForEachThickBorderSegment([&pieces](const TRect &r) { pieces.push_back(r); });
    // Square (1, 1) has voids to its right and below and touches a letter square only at the
    // corner. Its 3 x 3 piece ends at x = 20, where the strip along the bottom of void (2, 1)
    // begins, so the border has no gap at the turn.
    EXPECT_EQ(pieces, (std::vector<TRect>{{17, 17, 20, 20}})); // the inner corner only
    pieces.clear();
    f.At(2, 1).ForEachThickBorderSegment([&pieces](const TRect &r) { pieces.push_back(r); });
    // Void (2, 1) has letter squares to its right and below and gets a strip 2 pixels wide along
    // each. The right strip starts at y = -2, in the margin above the grid, to meet the outer
    // border.
    EXPECT_EQ(pieces, (std::vector<TRect>{{37, -2, 39, 19}, {20, 17, 39, 19}}));

    GridFixture middle({"...", ".~.", "..."});
    middle.Grid->Layout.LineWidthPct = 10;
    middle.Grid->Layout.ThickBorder = true;
    middle.Grid->SetSquareSize(20);
    // The callback appends to the same list each time, so it is emptied before every walk over the
    // pieces.
    pieces.clear();
    middle.At(2, 2).ForEachThickBorderSegment([&pieces](const TRect &r) { pieces.push_back(r); });
    // A void with letter squares on all four sides gets its strips in the order left, right, top,
    // bottom. The comparison with the drawn rectangles further down depends on this order too.
    EXPECT_EQ(pieces, (std::vector<TRect>{
                          {21, 21, 23, 39}, {37, 21, 39, 39}, {21, 21, 39, 23}, {21, 37, 39, 39}}));
    TRecordingCanvas canvas;
    middle.At(2, 2).Draw(20, 0, canvas);
    EXPECT_EQ(canvas.RectsOf(TCanvasCall::FillRect), pieces);
    // Without internal lines the pieces also cover the lines beside the void.
    middle.Grid->Display.NoInternalLines = true;
    pieces.clear();
    middle.At(2, 2).ForEachThickBorderSegment([&pieces](const TRect &r) { pieces.push_back(r); });
    // The left strip was {21, 21, 23, 39}. It now reaches 2 pixels further out, to x = 19, and a
    // pixel further at both ends.
    EXPECT_EQ(pieces[0], (TRect{19, 20, 23, 40}));
}

TEST(SquareDraw, PaintDrawsOnlyTheSquaresInsideTheClipAndTheCursorLast)
{
    DrawFixture f({"#..", "...", "..."});
    TRecordingCanvas canvas;
    canvas.SetClipRect({0, 0, 300, 300});
    f.Grid->Paint(canvas);
    EXPECT_EQ(canvas.ViewportOrg(), (TPoint{2, 2}));
    // The cursor must come last, or the squares would be painted over it.
    EXPECT_EQ(canvas.Calls().back().Kind, TCanvasCall::Polyline);
    // A 3 x 3 grid has four lines each way, which makes 8 fills, and the one block adds the ninth.
    EXPECT_EQ(canvas.Count(TCanvasCall::FillRect), 8u + 1u); // lines and the block
    canvas.Clear();
    // Paint has left the origin at (2, 2); it is set back so that the clip below matches the
    // coordinates of the squares.
    canvas.SetViewportOrg({0, 0});
    canvas.SetClipRect({100, 100, 200, 200});
    f.Grid->DrawSquares(canvas);
    f.At(1, 1).Selected = 1; // not inside the clip: not drawn
    f.At(2, 2).Selected = 1;
    canvas.Clear();
    f.Grid->DrawSquares(canvas);
    // The clip covers exactly the cell of square (2, 2). Square (1, 1) is a block and would record
    // a fill if it were drawn at all, so a single rectangle shows that it was left out.
    EXPECT_EQ(canvas.RectsOf(TCanvasCall::FillRect),
              (std::vector<TRect>{DrawFixture::BoundsAt(2, 2)}));

    // This grid is never given a square size, and painting it has to do nothing at all, lines and
    // cursor included.
    GridFixture unsized(2, 2);
    TRecordingCanvas nothing;
    unsized.Grid->Paint(nothing);
    EXPECT_TRUE(nothing.Calls().empty());
}

TEST(SquareDraw, CursorMarkerPointsTheTypingDirection)
{
    GridFixture f(3, 3);
    f.Grid->SetSquareSize(40); // e 5, q 10, h 20, v 1
    f.Grid->Cursor = {2, 3};
    TRecordingCanvas canvas;
    f.Grid->DrawCursorMarker(canvas);
    // at(0) throws when no marker was drawn, which fails the test instead of reading past the end.
    TRecordedCall marker = canvas.CallsOf(TCanvasCall::Polyline).at(0);
    // Square (2, 3) covers x 40 to 80 and y 80 to 120. The body starts 5 pixels in, its shoulders
    // stand at 80 - 10 = 70, and the tip is at x = 78, halfway down at 80 + 20 = 100. The first
    // point is repeated to close the outline.
    EXPECT_EQ(marker.Points,
              (std::vector<TPoint>{{45, 85}, {70, 85}, {78, 100}, {70, 115}, {45, 115}, {45, 85}}));
    EXPECT_EQ(marker.Pen, (TPen{defaults.Cursor, 1, psSolid, pmCopy}));
    EXPECT_EQ(canvas.Pen.Color, clWindowText);
    f.Grid->Direction = wdDown;
    canvas.Clear();
    f.Grid->DrawCursorMarker(canvas);
    marker = canvas.CallsOf(TCanvasCall::Polyline).at(0);
    // The same shape turned downwards: the shoulders are at 120 - 10 = 110 and the tip is at y =
    // 118, in the middle of the square at x = 60.
    EXPECT_EQ(marker.Points,
              (std::vector<TPoint>{{45, 85}, {75, 85}, {75, 110}, {60, 118}, {45, 110}, {45, 85}}));
    // On a black block the marker is drawn in the window colour.
    f.Grid->MakeBlock(f.At(2, 3));
    canvas.Clear();
    f.Grid->DrawCursorMarker(canvas);
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Polyline).at(0).Pen.Color, clWindow);
    // No cursor in the views.
    f.Grid->PuzzleView = true;
    canvas.Clear();
    f.Grid->DrawCursorMarker(canvas);
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(SquareDraw, FillPreviewLettersReplaceTheShownOne)
{
    DrawFixture f({".."});
    TSquare &square = f.At(1, 1);
    f.Canvas.SetClipRect({0, 0, 500, 500});
    square.DrawFillPreviewLetter(100, 88, false, 'Q', f.Canvas);
    EXPECT_TRUE(f.Canvas.Calls().empty()); // only squares that show a preview letter
    square.PreviewLetter = 'P';
    square.PreviewFlags = 1;
    square.DrawFillPreviewLetter(100, 88, false, 'Q', f.Canvas);
    // Drawing also stores the letter, and this is how the repeated call below knows that nothing
    // has changed and draws nothing.
    EXPECT_EQ(square.PreviewLetter, 'Q');
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Font.Color, clTeal);
    // The letter is centred in the square: x is 100 / 2 and y is (100 - 88) / 2 = 6.
    EXPECT_EQ(f.Only(TCanvasCall::TextOut).Points[0], (TPoint{50, 6}));
    // The font colour is not put back after this call, unlike after an ordinary draw.
    EXPECT_EQ(f.Canvas.Font.Color, defaults.SelectedForeground);
    f.Canvas.Clear();
    square.DrawFillPreviewLetter(100, 88, false, 'Q', f.Canvas);
    EXPECT_TRUE(f.Canvas.Calls().empty());
    square.DrawFillPreviewLetter(100, 88, true, UnfilledLetterCode, f.Canvas);
    // The unfilled code wipes the letter: the background is filled and no text follows.
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::FillRect), 1u);
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::TextOut), 0u);
}

TEST(SquareDraw, RedrawFillsTheBackgroundFirst)
{
    DrawFixture f({"A#"});
    f.At(1, 1).Redraw(100, f.Canvas);
    ASSERT_GE(f.Canvas.Calls().size(), 2u);
    EXPECT_EQ(f.Canvas.Calls()[0].Kind, TCanvasCall::FillRect);
    EXPECT_EQ(f.Canvas.Calls()[0].Brush.Color, clWindow);
    EXPECT_EQ(f.Canvas.Texts(), (std::vector<std::u16string>{u"A"}));
    f.Canvas.Clear();
    f.At(2, 1).Selected = 1;
    f.At(2, 1).Redraw(100, f.Canvas);
    // For a block the first fill already has the block's own colour, here that of a selected one,
    // and not the window colour.
    EXPECT_EQ(f.Canvas.Calls()[0].Brush.Color, defaults.SelectedForeground);
}

// --- Clue squares
// ---------------------------------------------------------------------------------

TEST(ClueSquareDraw, TwoCluesAndADividerAreCentredInFiveLines)
{
    DrawFixture f({"*."});
    TClueSquare &clue = f.ClueAt(1, 1);
    clue.SetClueTexts({"A", "-", "B"});
    f.Grid->SetClueSquareColour(clSilver);
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, clSilver);
    // Line height 96 / 5 = 19; a divider takes 19 / 5 = 3 off the next line; the block of
    // 3 x 19 - 3 pixels stands 20 pixels below the top.
    const std::vector<TRecordedCall> texts = f.Canvas.CallsOf(TCanvasCall::TextOut);
    // Three clue lines give two texts, since the "-" becomes a line. The second text starts at 22
    // + 38 - 3 = 57: two lines further down, less what the divider gives up.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Points[0], (TPoint{50, 22}));
    EXPECT_EQ(texts[1].Points[0], (TPoint{50, 22 + 2 * 19 - 3}));
    EXPECT_EQ(texts[0].Font.Height(), -19);
    EXPECT_EQ(texts[0].TextAlign, TA_CENTER | TA_TOP);
    const TRecordedCall divider = f.Only(TCanvasCall::Line);
    // The short divider stops 14 pixels before either end; with FullClueDividers the same line
    // runs from 1 to 98 at the same height.
    EXPECT_EQ(divider.Points, (std::vector<TPoint>{{1 + 14, 51}, {98 - 14, 51}}));
    EXPECT_EQ(divider.Pen.Width, 2);
    EXPECT_EQ(f.Canvas.Font.Height(), -75);
    f.Grid->Display.FullClueDividers = true;
    f.Draw(1, 1);
    EXPECT_EQ(f.Only(TCanvasCall::Line).Points, (std::vector<TPoint>{{1, 51}, {98, 51}}));
}

TEST(ClueSquareDraw, HiddenInTheSolutionAndSafeWithoutLines)
{
    DrawFixture f({"*."});
    f.Grid->SolutionView = true;
    f.Draw(1, 1);
    EXPECT_EQ(f.Canvas.Count(TCanvasCall::TextOut), 0u);
    // SolutionView stays on, so it is this setting alone that brings the clue text back.
    f.Grid->Display.ClueSquaresInSolution = true;
    f.ClueAt(1, 1).ClueLineCount = 0; // from a damaged file: one line, not a division by zero
    f.Draw(1, 1);
    EXPECT_EQ(f.Canvas.Texts(), (std::vector<std::u16string>{u"Clue"}));
}

// --- Arrows -----------------------------------------------------------------------------------

TEST(ArrowDraw, StraightArrowsPointIntoTheirEntries)
{
    GridFixture f({"*..", "...", "..."});
    f.Grid->SetSquareSize(60); // line 2, head 4 either side, 15 long
    TClueSquare &clue = f.ClueAt(1, 1);
    clue.Arrows = ArrowBit(akRight) | ArrowBit(akDown);
    TRecordingCanvas canvas;
    f.Grid->DrawArrows(&canvas, nullptr);
    const std::vector<TRecordedCall> heads = canvas.CallsOf(TCanvasCall::Polygon);
    ASSERT_EQ(heads.size(), 2u);
    // The right neighbour begins at x = 60 and half the 2-pixel line puts the base of the head at
    // 61. The base spans 30 - 4 to 30 + 4 and the tip is at 61 + 15 = 76. The down arrow has the
    // same numbers with x and y exchanged.
    EXPECT_EQ(heads[0].Points, (std::vector<TPoint>{{61, 26}, {61, 34}, {76, 30}}));
    EXPECT_EQ(heads[1].Points, (std::vector<TPoint>{{26, 61}, {34, 61}, {30, 76}}));
    EXPECT_EQ(heads[0].Brush, (TBrush{clWindowText, bsSolid}));
    EXPECT_EQ(canvas.Pen.Width, 0);
    // The right arrow's start moves by quarter squares.
    clue.Arrows = ArrowBit(akRight);
    clue.RightArrowOffset = 1;
    canvas.Clear();
    f.Grid->DrawArrows(&canvas, nullptr);
    // One step is 60 / 4 = 15 pixels, so the tip moves from y = 30 to 45 while its x stays at 76.
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Polygon)[0].Points[2], (TPoint{76, 45}));
}

TEST(ArrowDraw, ArrowsThatLeadNowhereAreSkippedButKept)
{
    GridFixture f({"...", "*..", "..."});
    f.Grid->SetSquareSize(60);
    TClueSquare &clue = f.ClueAt(1, 2);
    clue.Arrows = ArrowBit(akDown); // a one-letter entry below
    EXPECT_FALSE(f.Grid->ArrowLeadsIntoEntry(clue.Position(), akDown));
    TRecordingCanvas canvas;
    f.Grid->DrawArrows(&canvas, nullptr);
    EXPECT_EQ(canvas.Count(TCanvasCall::Polygon), 0u);
    // The arrow bit outlives the drawing and the grid is not marked as modified, so an arrow
    // without an entry for now isn't lost.
    EXPECT_EQ(clue.Arrows, ArrowBit(akDown));
    EXPECT_FALSE(f.Grid->Modified());
}

TEST(ArrowDraw, OfTwoBentArrowsOnOneSideOnlyTheFirstIsDrawn)
{
    GridFixture f({".#.", "..#", ".*."});
    f.Grid->SetSquareSize(60);
    TClueSquare &clue = f.ClueAt(2, 3);
    // From the clue square at (2, 3) the arrow goes up to (2, 2) and then left, along the word of
    // (1, 2) and (2, 2), which ends there because (3, 2) is a block.
    ASSERT_TRUE(f.Grid->ArrowLeadsIntoEntry(clue.Position(), akUpLeft));
    clue.Arrows = ArrowBit(akUpLeft) | ArrowBit(akUpRight);
    TRecordingCanvas canvas;
    f.Grid->DrawArrows(&canvas, nullptr);
    // Up from the top edge at the right less an eighth, then a head to the left.
    const TRect b = clue.Bounds;
    // An eighth of 60 is 7 in whole pixels, and the line rises 30, half a square. The head then
    // points left, with its tip 15 pixels from the line.
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Line).at(0).Points,
              (std::vector<TPoint>{{b.Right - 7, b.Top}, {b.Right - 7, b.Top - 30}}));
    const std::vector<TRecordedCall> heads = canvas.CallsOf(TCanvasCall::Polygon);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].Points[2], (TPoint{b.Right - 7 - 15, b.Top - 30}));
}

struct ArrowCase
{
    std::vector<std::string> Rows;
    TPoint Clue;
    // Listed in the numeric order of the kinds, because the test collects them in that order and
    // compares the lists element by element.
    std::vector<int> Valid; // the kinds that lead into an entry
};

class ArrowValidity : public testing::TestWithParam<ArrowCase>
{
};

TEST_P(ArrowValidity, EachKindNeedsItsEntry)
{
    const ArrowCase c = GetParam();
    GridFixture f(c.Rows);
    const TClueSquare &clue = f.ClueAt(c.Clue.X, c.Clue.Y);
    std::vector<int> valid;
    // Relies on the kinds being consecutive numbers with akUpLeft the first and akLeftDown the
    // last; a kind outside that range would not be tested.
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind)
        if (f.Grid->ArrowLeadsIntoEntry(clue.Position(), kind))
            valid.push_back(kind);
    EXPECT_EQ(valid, c.Valid);
}

// The first direction in a kind's name is the step out of the clue square, the second the way the
// word runs. In the fifth case the step left from (3, 2) reaches (2, 2): row 2 ends there and
// takes akLeft, but column 2 goes on both up and down, so akLeftUp and akLeftDown are missing.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowValidity,
    testing::Values(
        // Into the entries that start right of and below a clue square.
        ArrowCase{
            {"*...", "....", "....", "...."}, {1, 1}, {akRight, akRightDown, akDown, akDownRight}},
        // Into words that end beside the clue square.
        ArrowCase{{"...", "...", "..*"}, {3, 3}, {akUpLeft, akUp, akLeftUp, akLeft}},
        ArrowCase{{".*", ".."}, {2, 1}, {akDownLeft, akLeftDown}},
        ArrowCase{{"..", "*.", ".#"}, {1, 2}, {akUpRight, akRightUp}},
        // A run that goes on past the square beside the clue square takes no bent arrow.
        ArrowCase{{"..#", "..*", "..#"}, {3, 2}, {akLeft}},
        // A word of one letter takes no arrow.
        ArrowCase{{"...", "*..", "..."}, {1, 2}, {akUpRight, akRight, akDownRight}}));

TEST(ArrowDraw, ContinuedWordsDrawACurvedArrow)
{
    GridFixture f({"...", "...", "..."});
    f.Grid->SetSquareSize(90);
    f.At(2, 2).SetContinuesWord(wdAcross, true);
    TRecordingCanvas canvas;
    f.Grid->DrawArrows(&canvas, nullptr);
    const TRecordedCall arc = canvas.CallsOf(TCanvasCall::Arc).at(0);
    const int l = f.At(2, 2).Bounds.Left, t = f.At(2, 2).Bounds.Top;
    EXPECT_EQ(arc.Rect, (TRect{l + 45, t - 90, l + 180, t + 45}));
    // The next square starts about 90 pixels right of l, so the head lies in the square where the
    // word goes on. Its middle at t + 45 is also the lowest point of the arc's ellipse, where the
    // curve meets the head.
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Polygon).at(0).Points,
              (std::vector<TPoint>{{l + 108, t + 30}, {l + 108, t + 60}, {l + 130, t + 45}}));
}

// --- Key words ----------------------------------------------------------------------------------

TEST(KeyWordDraw, LinesAndRoundedOutlines)
{
    GridFixture f(4, 4);
    f.Grid->SetSquareSize(40);
    auto word = std::make_unique<TKeyWord>();
    word->Start = {1, 1};
    word->End = {3, 1};
    // The grid's list takes over ownership, so word is null from here on.
    f.Grid->KeyWords.push_back(std::move(word));
    f.Grid->Display.KeyWordColour = clRed;
    TRecordingCanvas canvas;
    f.Grid->DrawKeyWords(canvas);
    // An invisible move onto the start ellipse, then two sides with their half ellipses.
    const std::vector<TRecordedCall> arcs = canvas.CallsOf(TCanvasCall::Arc);
    // Checked with ASSERT because the lines below index the list.
    ASSERT_EQ(arcs.size(), 3u);
    EXPECT_EQ(arcs[0].Pen.Mode, pmNop);
    EXPECT_EQ(arcs[1].Pen, (TPen{clRed, 1, psSolid, pmCopy}));
    // The word ends in square (3, 1), whose inner rectangle runs from 81 to 120; the half ellipse
    // is drawn 2 pixels inside it. The next one does the same round the first square, 1 to 40.
    EXPECT_EQ(arcs[1].Rect, (TRect{81 + 2, 1 + 2, 120 - 2, 40 - 2}));
    EXPECT_EQ(arcs[2].Rect, (TRect{1 + 2, 1 + 2, 40 - 2, 40 - 2}));
    EXPECT_EQ(canvas.Pen.Color, clWindowText);

    f.Grid->Display.WordSearchLines = 1;
    canvas.Clear();
    f.Grid->DrawKeyWords(canvas);
    // In this mode a key word is one straight line between the centres of its end squares: 20, and
    // 2 x 40 + 20 = 100.
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Line).at(0).Points,
              (std::vector<TPoint>{{20, 20}, {100, 20}}));
    // Hidden in the puzzle view unless asked for.
    f.Grid->PuzzleView = true;
    canvas.Clear();
    f.Grid->DrawKeyWords(canvas);
    EXPECT_EQ(canvas.Count(TCanvasCall::Line), 0u);
}

// The preview of a clue square in the square-properties dialog: its background, or the grid's
// clue-square colour, with "SAMPLE" where the clue goes unless the view leaves clues out.
TEST(SquareDraw, ClueSquarePreviewShowsSampleOnTheClueSquareColour)
{
    struct Case
    {
        const char *view;
        bool puzzle, solution, cluesInSolution, blankInPuzzle;
        TColor back, expectedFill;
        bool sample;
    };
    const Case cases[] = {
        {"editing", false, false, false, false, clNone, clAqua, true},
        {"own background", false, false, false, false, clRed, clRed, true},
        {"solution without clues", false, true, false, false, clNone, clAqua, false},
        {"solution with clues", false, true, true, false, clNone, clAqua, true},
        {"puzzle, blank there", true, false, false, true, clNone, clAqua, false},
    };
    // Each case builds its own grid and preview, so view settings from one case can't reach the
    // next.
    for (const Case &c : cases) {
        DrawFixture f({"*."});
        f.Grid->SetClueSquareColour(clAqua);
        TPropSquare preview(*f.Grid);
        preview.LoadSquare(f.At(1, 1));
        // The values of the case are set after LoadSquare, so that nothing taken from the loaded
        // square can replace them.
        preview.SetBackgroundColor(c.back);
        preview.FormatInSolution = 1;
        preview.BlankInPuzzle = c.blankInPuzzle ? 1 : 0;
        preview.Bounds = {0, 0, 60, 60};
        f.Grid->PuzzleView = c.puzzle;
        f.Grid->SolutionView = c.solution;
        f.Grid->Display.ClueSquaresInSolution = c.cluesInSolution;
        f.Canvas.Clear();
        preview.Draw(60, 10, f.Canvas);
        // clNone means that the square has no background of its own, and the grid's aqua shows.
        // The fill is expected in every case, also where the text is left out.
        EXPECT_EQ(f.Only(TCanvasCall::FillRect).Brush.Color, c.expectedFill) << c.view;
        EXPECT_EQ(f.Canvas.Texts(),
                  c.sample ? std::vector<std::u16string>{u"SAMPLE"} : std::vector<std::u16string>{})
            << c.view;
    }
}
