// How a square draws itself on a canvas and as PostScript commands.
#include "common/Charsets.h"
#include "common/Scripter.h"
#include "model/Grid.h"
#include "model/GridColours.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

// Paints one grid square, either on a canvas or as commands for a TScripter. Redraw lays the
// background, sets centred transparent text and calls Draw, which takes the letter path or the
// path for other squares and then adds thick border pieces, corner texts and bars. DrawVector
// makes the same choice for the scripter. Both outputs share the rectangles for bars, borders and
// inset blocks, in which YSign gives the direction of the y axis. Bounds must be set beforehand,
// since most fills use it directly.
std::u16string wide(const TSquare &square, const std::string &text)
{
    return AnsiToWide(text, square.Grid().Charset());
}

// The flag and the visibility must both hold. The canvas and scripter paths both ask here, so they
// agree on when bold, italic and block colours count.
bool formattingShown(const TSquare &square)
{
    return (square.Flags & sfFormatted) != 0 && square.FormattingVisible();
}

// An empty text and a lone unfilled letter are treated alike; a longer text counts as filled even
// if it contains that letter.
bool isUnfilled(const std::string &text)
{
    return text.empty() || (text.size() == 1 && text[0] == UnfilledLetterCode);
}

// The inner rectangle that a block fills in the Italian style.
TRect italianRect(const TSquare &square, int s)
{
    const TGrid &grid = square.Grid();
    const int p = s * grid.Display.ItalianMarginPct / 100;
    const int w = grid.Layout.LinePixels;
    const int x = square.Col(), y = square.Row(), ys = grid.YSign;
    // The halves (w + 1) / 2 and w / 2 add up to w for odd widths too. With s = 40, a margin of 10
    // percent and w = 1, p is 4 and column 2 runs from 40 + 4 + 1 = 45 to 80 - 4 - 0 = 76.
    return {s * (x - 1) + p + (w + 1) / 2, ys * (s * (y - 1) + p) + (w + 1) / 2, s * x - p - w / 2,
            ys * (s * y - p) - w / 2};
}

// Fills with a solid brush of a colour and puts the brush back as it was.
void fillSolid(TCanvas &canvas, const TRect &rect, TColor colour)
{
    // drawOtherSquare fills with whatever style its caller left in the brush, so the style has to
    // come back here along with the colour.
    const TBrush saved = canvas.Brush;
    canvas.Brush = {colour, bsSolid};
    canvas.FillRect(rect);
    canvas.Brush = saved;
}

// A letter, as the view shows it: hidden in the puzzle view unless given.
bool letterShownInView(const TSquare &square)
{
    const TGrid &grid = square.Grid();
    if (grid.PuzzleView && (square.BlankInPuzzle != 0 || !square.IsHintLetter()))
        return false;
    // A picture rebus hides its letter in the puzzle and solution views, but not in the editing
    // view.
    return !(square.PictureRebus != 0 && (grid.PuzzleView || grid.SolutionView));
}

} // namespace

// The background has to come first, because its fill would cover the border pieces, corner texts
// and bars. Only the letter path uses letterHeight.
void TSquare::Draw(int size, int letterHeight, TCanvas &canvas)
{
    if (SquareType == stCovered)
        return;
    const TGrid &grid = Grid();
    // A void square gets a background only while formatting is visible, but its border pieces,
    // corner texts and bars are drawn either way.
    if (SquareType != stVoid || FormattingVisible()) {
        // In the puzzle view a blanked square of another type also takes the letter path, so a
        // blanked block is not filled with the block colour.
        if (SquareType == stLetter || (BlankInPuzzle != 0 && grid.PuzzleView))
            drawLetterSquare(size, letterHeight, canvas);
        else
            drawOtherSquare(size, canvas);
    }
    if (grid.Layout.ThickBorder && SquareType == stVoid)
        ForEachThickBorderSegment(
            [&](const TRect &rect) { fillSolid(canvas, rect, grid.Layout.LineColour); });
    DrawCornerTexts(size, canvas);
    DrawBars(size, canvas);
}

// Paints the selection or the formatting first, then the letter over it. Text alignment and
// transparency come from the caller, as Redraw sets them.
void TSquare::drawLetterSquare(int size, int letterHeight, TCanvas &canvas)
{
    const TGrid &grid = Grid();
    const TGridColours colours = grid.Colours();
    const int s = size, ys = grid.YSign;
    int h = letterHeight;
    // While a preview runs, its letter stands in for the entry, also for measuring.
    std::string text =
        PreviewLetter != 0 ? std::string(1, static_cast<char>(PreviewLetter)) : GetEntryText();
    // The unfilled letter makes hasText false below, so a rebus is neither measured nor written.
    if (PictureRebus != 0 && (grid.PuzzleView || grid.SolutionView))
        text = std::string(1, UnfilledLetterCode);
    const TFont savedFont = canvas.Font;
    const bool hasText = !isUnfilled(text);
    // A long text is shrunk to four fifths of the square's width; a text that measures
    // nothing is left as it is rather than divided by.
    if (hasText && text.size() >= 3) {
        TCanvas &measure = LetterMeasureCanvas ? *LetterMeasureCanvas : canvas;
        const int width = measure.TextWidth(wide(*this, text));
        if (width > 0) {
            // With font size 20, s = 40 and a measured width of 64, this gives 20 * 40 * 8 / 640 =
            // 10, and the text comes out about 32 wide. The lower limit of 1 keeps the division
            // from producing size 0.
            canvas.Font.SetSize(std::max(1, canvas.Font.Size() * s * 8 / (width * 10)));
            // The height passed in belongs to the old font size, and y is centred with h, so it
            // has to be measured again.
            h = grid.MeasureLetterBaseline(canvas);
        }
    }
    int x = s * (Col() - 1) + s / 2;
    // Without an align canvas x stays the centre of the cell, which suits centred text. With one,
    // x moves left by half the measured width and becomes the left edge.
    if (LetterAlignCanvas && hasText)
        x -= LetterAlignCanvas->TextWidth(wide(*this, text)) / 2;
    int y = ys * (s * (Row() - 1) + (s - h) / 2);
    if (grid.Numbering.NumbersWhileEditing && !grid.IsUnnumbered()) {
        // The top fifth is kept free for the number and the letter is centred in the rest: s = 40,
        // h = 24 in row 1 gives 8 + (32 - 24) / 2 + 1 = 13 when YSign is 1.
        y = ys * (s / 5 + s * (Row() - 1) + (s - s / 5 - h) / 2) + 1;
        // One or two characters also move right, away from the number; a longer text already takes
        // most of the width and stays centred.
        if (text.size() <= 2)
            x += s / 6;
    }

    const bool shownFormat = formattingShown(*this);
    // The selection replaces all formatting: no picture, circle or back colour is drawn with it.
    if (Selected != 0) {
        fillSolid(canvas, Bounds,
                  AltHighlight != 0 ? colours.AltSelectedBackground : colours.SelectedBackground);
    } else if (shownFormat || ScreenColor() != clNone) {
        const bool picture = Picture && FormattingVisible();
        if (picture)
            Picture->DrawInRect(canvas, Bounds, grid.OnScreen);
        if ((BackColor != clNone && SquareType != stVoid) || ScreenColor() != clNone ||
            Circle != 0) {
            // ScreenColor goes before BackColor. BackColor is filled only without a circle, which
            // uses it for its outline, and without a picture, which it would cover.
            if (ScreenColor() != clNone)
                fillSolid(canvas, Bounds, ScreenColor());
            else if (Circle == 0 && !picture)
                fillSolid(canvas, Bounds, BackColor);
            if (Circle != 0) {
                const TPen savedPen = canvas.Pen;
                const TBrush savedBrush = canvas.Brush;
                canvas.Pen.Color = BackColor == clNone || BackColor == clDefault
                                       ? grid.Layout.LineColour
                                       : BackColor;
                canvas.Pen.Width = grid.Layout.LinePixels;
                // A clear brush leaves what is already painted inside the circle visible.
                canvas.Brush.Style = bsClear;
                DrawCircle(canvas);
                canvas.Pen = savedPen;
                canvas.Brush = savedBrush;
            }
        }
    }

    if (hasText && letterShownInView(*this)) {
        const bool editingView = !grid.PuzzleView && !grid.SolutionView;
        const bool givenOnScreen = IsHintLetter() && grid.OnScreen && editingView;
        // Plain letters use the font just as the caller set it. A given letter on screen in the
        // editing view goes on to the last branch, where it gets its own colour.
        if (Selected == 0 && PreviewFlags == 0 && !shownFormat && !givenOnScreen) {
            canvas.TextOut(x, y, wide(*this, GetEntryText()));
        } else if (PreviewFlags != 0 || Selected != 0) {
            if (PreviewFlags != 0)
                canvas.Font.Color = Selected != 0 ? clTeal : colours.SelectedForeground;
            else
                canvas.Font.Color = PreviewGrey != 0 ? clGray : colours.SelectedForeground;
            // This branch writes the local text, so a preview letter shows up here; the other two
            // write the stored entry.
            canvas.TextOut(x, y, wide(*this, text));
        } else {
            // Bold replaces the style and italic is added to it, so this order lets a letter have
            // both.
            if (Bold != 0)
                canvas.Font.Style = fsBold;
            if (Italic != 0)
                canvas.Font.Style |= fsItalic;
            // The letter's own colour wins over the colour for given letters; with neither, the
            // caller's font colour stays.
            if (LetterColor != clDefault)
                canvas.Font.Color = LetterColor;
            else if (givenOnScreen)
                canvas.Font.Color = colours.GivenLetter;
            canvas.TextOut(x, y, wide(*this, GetEntryText()));
        }
    }
    // Size, style and colour may all have changed above, and the corner texts and the next squares
    // use the same canvas.
    canvas.Font = savedFont;
}

// Settles on one colour from the selection, the type and the formatting, then makes a single fill
// with it.
void TSquare::drawOtherSquare(int size, TCanvas &canvas)
{
    const TGrid &grid = Grid();
    const TGridColours colours = grid.Colours();
    const bool block = SquareType == stBlock;
    TColor colour;
    // A selected block takes the foreground colour, which tells it apart from other selected
    // squares.
    if (Selected != 0) {
        colour = block ? colours.SelectedForeground : colours.SelectedBackground;
    } else if (block) {
        colour = formattingShown(*this) && BlockColor != clDefault ? BlockColor
                                                                   : grid.Layout.BlockColour;
        if (grid.HatchBlocks && colour == clBlack)
            colour = clGray;
    } else if (ScreenColor() != clNone) {
        colour = ScreenColor();
    } else {
        colour = BackColor == clNone ? clWindow : BackColor;
    }
    // A picture takes the place of the fill, but a selected square shows the selection colour
    // instead.
    if (Selected == 0 && Picture) {
        Picture->DrawInRect(canvas, Bounds, grid.OnScreen);
        return;
    }
    // Without a back colour the canvas is left as it is; Redraw has already laid the background
    // before it calls Draw.
    if (Selected == 0 && !block && BackColor == clNone)
        return;
    // The brush keeps its style, so that blocks come out hatched while a print asks for it.
    const TColor savedColour = canvas.Brush.Color;
    canvas.Brush.Color = colour;
    canvas.FillRect(block && grid.ItalianBlocks ? italianRect(*this, size) : Bounds);
    canvas.Brush.Color = savedColour;
}

// The bar is centred on the square's left edge: with s = 40 and a bar of 5, column 2 gives 40 - 2
// = 38 to 40 + 3 = 43. Both kinds of output use this rectangle.
TRect TSquare::LeftBarRect(int size) const
{
    const int s = size, bw = Grid().Layout.BarPixels, ys = Grid().YSign;
    return {s * (Col() - 1) - bw / 2, ys * s * (Row() - 1), s * (Col() - 1) + (bw + 1) / 2,
            ys * s * Row()};
}

TRect TSquare::TopBarRect(int size) const
{
    const int s = size, bw = Grid().Layout.BarPixels, ys = Grid().YSign;
    // The split of the width stands inside the YSign product, so it turns with the axis: s = 40, a
    // bar of 5 and row 2 give 38 to 43, or -38 to -43.
    return {s * (Col() - 1), ys * (s * (Row() - 1) - bw / 2), s * Col(),
            ys * (s * (Row() - 1) + (bw + 1) / 2)};
}

void TSquare::DrawLeftBar(int size, TCanvas &canvas) const
{
    fillSolid(canvas, LeftBarRect(size), Grid().Layout.LineColour);
}

void TSquare::DrawLeftBar(int size, TScripter &scripter) const
{
    scripter.SetColor(Grid().Layout.LineColour);
    scripter.FillBox(LeftBarRect(size));
}

void TSquare::DrawTopBar(int size, TCanvas &canvas) const
{
    fillSolid(canvas, TopBarRect(size), Grid().Layout.LineColour);
}

void TSquare::DrawTopBar(int size, TScripter &scripter) const
{
    scripter.SetColor(Grid().Layout.LineColour);
    scripter.FillBox(TopBarRect(size));
}

// Part of each bar lies across the edge, over the neighbouring cell, so filling that cell later
// paints over that part.
void TSquare::DrawBars(int size, TCanvas &canvas) const
{
    if (LeftBar != 0)
        DrawLeftBar(size, canvas);
    if (TopBar != 0)
        DrawTopBar(size, canvas);
}

void TSquare::DrawBarsVector(int size, TScripter &scripter) const
{
    if (LeftBar != 0)
        DrawLeftBar(size, scripter);
    if (TopBar != 0)
        DrawTopBar(size, scripter);
}

namespace {

// The number is shown in its corner, so a circle leaves that corner free.
bool showsNumber(const TSquare &square)
{
    return square.Grid().Numbering.NumbersWhileEditing && !square.NumberText.empty();
}

} // namespace

// Pen and brush come from the caller. The outline is a full ellipse without corner texts,
// otherwise an arc with a gap at the top left for a shown number, or else at the top right.
void TSquare::DrawCircle(TCanvas &canvas) const
{
    const TRect &r = Bounds;
    const int savedDirection = canvas.ArcDirection;
    // The end points fit this direction only; the other way round just the short piece in the
    // corner would be drawn. For Bounds from 0 to 30 with a number, the arc starts at (0, 10),
    // runs along the bottom and the right, and ends at (10, 0).
    canvas.ArcDirection = AD_COUNTERCLOCKWISE;
    if (!HasCornerTexts())
        canvas.Ellipse(r);
    else if (showsNumber(*this))
        canvas.Arc(r.Left, r.Top, r.Right, r.Bottom, r.Left, (2 * r.Top + r.Bottom) / 3,
                   (2 * r.Left + r.Right) / 3, r.Top);
    else
        canvas.Arc(r.Left, r.Top, r.Right, r.Bottom, (r.Left + 2 * r.Right) / 3, r.Top, r.Right,
                   (2 * r.Top + r.Bottom) / 3);
    canvas.ArcDirection = savedDirection;
}

void TSquare::DrawCircleVector(TScripter &scripter) const
{
    if (HasCornerTexts())
        scripter.ArcInRect(Bounds, showsNumber(*this));
    else
        scripter.CircleInRect(Bounds);
}

void TSquare::DrawCornerTexts(int size, TCanvas &canvas) const
{
    if (!HasCornerTexts())
        return;
    const TGrid &grid = Grid();
    const int s = size;
    const TFont savedFont = canvas.Font;
    const unsigned savedAlign = canvas.TextAlign;
    const bool savedTransparent = canvas.TransparentText;
    canvas.Font.Color = grid.Display.NumberColour;
    // In GDI a negative height asks for the character height rather than the line's cell height.
    // With s = 40 and 30 percent this is -12.
    canvas.Font.SetHeight(-(s * grid.Layout.NumberSizePct) / 100);
    canvas.TransparentText = true;
    const int b = grid.CornerInset();
    const int y = grid.YSign * (b + s * (Row() - 1));
    if (showsNumber(*this)) {
        canvas.TextAlign = TA_LEFT | TA_TOP;
        canvas.TextOut(b + s * (Col() - 1) + s / 10, y, wide(*this, NumberText));
    }
    if (!CornerText.empty()) {
        canvas.TextAlign = TA_RIGHT | TA_TOP;
        // Right alignment makes x the end of the text, which stops a twelfth of the square before
        // the edge: 3 pixels for s = 40.
        canvas.TextOut(Bounds.Right - s / 12, y, wide(*this, CornerText));
    }
    canvas.Font = savedFont;
    canvas.TextAlign = savedAlign;
    canvas.TransparentText = savedTransparent;
}

// DrawVector does not call this, so whoever writes the page has to ask for the corner texts
// separately.
void TSquare::DrawCornerTextsVector(int size, TScripter &scripter) const
{
    if (!HasCornerTexts())
        return;
    const TGrid &grid = Grid();
    const int s = size;
    const int b = grid.CornerInset();
    const int y = grid.YSign * (s / 15 + b + s * (Row() - 1));
    if (showsNumber(*this))
        scripter.TextCap(s / 12 + b + s * (Col() - 1), y, NumberText);
    if (!CornerText.empty())
        scripter.TextRightCap(s * Col() - b - s / 12, y, CornerText);
}

// Changes the letter of a running preview without a full Draw. Nothing happens when PreviewLetter
// is 0, or when the letter is the same and force is not set.
void TSquare::DrawFillPreviewLetter(int size, int letterHeight, bool force, char letter,
                                    TCanvas &canvas)
{
    // The cast makes character codes above 127 compare correctly where char is signed.
    if (PreviewLetter == 0 || (static_cast<uint8_t>(letter) == PreviewLetter && !force))
        return;
    const TGridColours colours = Grid().Colours();
    const int s = size;
    // The alternative highlight is dropped once, and the new brush colour stays in place for the
    // fill further down.
    if (AltHighlight != 0) {
        canvas.Brush.Color = colours.SelectedBackground;
        canvas.FillRect(Bounds);
        AltHighlight = 0;
    }
    // Stored before the clip test, so a square outside the visible part still shows the right
    // letter at its next Draw.
    PreviewLetter = static_cast<uint8_t>(letter);
    if (canvas.ClipRect().IsEmpty())
        return;
    if (PreviewFlags != 0)
        canvas.Font.Color = clTeal;
    // Erases the previous letter; for the unfilled letter nothing is written afterwards.
    canvas.FillRect(Bounds);
    if (letter != UnfilledLetterCode)
        canvas.TextOut(s * (Col() - 1) + s / 2, s * (Row() - 1) + (s - letterHeight) / 2,
                       wide(*this, std::string(1, letter)));
    if (PreviewFlags != 0)
        canvas.Font.Color = colours.SelectedForeground;
}

// Passes on strips that lie inside this void square along each side facing a square that is not
// void, plus small corner pieces. Taking a callback lets the canvas and the scripter share the
// geometry.
void TSquare::ForEachThickBorderSegment(const std::function<void(const TRect &)> &fill) const
{
    const TGrid &grid = Grid();
    const int x = Col(), y = Row();
    const int m = grid.Layout.BorderMargin, w = grid.Layout.LinePixels, ys = grid.YSign;
    const int l = Bounds.Left, t = Bounds.Top, r = Bounds.Right, b = Bounds.Bottom;
    // Outside the grid there is nothing for the border to face, as beside a void.
    const auto open = [&grid](int cx, int cy) {
        return grid.IsInside(cx, cy) && grid.GetSquare(cx, cy).SquareType != stVoid;
    };
    const bool openLeft = open(x - 1, y), openRight = open(x + 1, y);
    const bool openUp = open(x, y - 1), openDown = open(x, y + 1);
    // Without internal lines a piece also covers the line beside it and reaches on over the
    // crossing lines where the grid goes on.
    const bool noLines = grid.Display.NoInternalLines;
    const int widen = noLines ? w : 0;
    const int before = (w + 1) / 2, after = w / 2;
    const int top = t - ys * (noLines && y > 1 ? before : 0);
    const int bottom = b + ys * (noLines && y < grid.Height() ? after : 0);
    const int left = l - (noLines && x > 1 ? before : 0);
    const int right = r + (noLines && x < grid.Width() ? after : 0);
    if (openLeft)
        fill({l - widen, top, l + m, bottom});
    if (openRight)
        fill({r - m, top, r + widen, bottom});
    if (openUp)
        fill({left, t - ys * widen, right, t + ys * m});
    if (openDown)
        fill({left, b - ys * m, right, b + ys * widen});
    // A corner piece is needed only where neither adjoining side has a strip but the diagonal
    // neighbour is open; otherwise the border would have a notch there. With m = 4 and w = 1 the
    // piece is 5 wide.
    if (!openLeft && !openUp && open(x - 1, y - 1))
        fill({l, t, l + m + (w + 1) / 2, t + ys * ((w + 1) / 2 + m)});
    if (!openLeft && !openDown && open(x - 1, y + 1))
        fill({l, b - ys * (w / 2 + m), l + m + (w + 1) / 2, b});
    if (!openRight && !openUp && open(x + 1, y - 1))
        fill({r - w / 2 - m, t, r, t + ys * ((w + 1) / 2 + m)});
    if (!openRight && !openDown && open(x + 1, y + 1))
        fill({r - w / 2 - m, b - ys * (w / 2 + m), r, b});
}

void TSquare::Redraw(int size, TCanvas &canvas)
{
    if (SquareType == stCovered)
        return;
    const TGrid &grid = Grid();
    const TGridColours colours = grid.Colours();
    TColor colour;
    if (Selected != 0)
        colour = SquareType == stBlock || SquareType == stClue ? colours.SelectedForeground
                                                               : colours.SelectedBackground;
    else if (BackColor == clNone || (Circle != 0 && FormattingVisible()))
        colour = clWindow;
    else
        colour = FormattingVisible() ? BackColor : clWindow;
    // This wins even over the selection, but for a selected letter square Draw then fills the
    // selection colour on top.
    if (ScreenColor() != clNone)
        colour = ScreenColor();
    fillSolid(canvas, Bounds, colour);
    // Other squares write no letter, so no height is measured for them.
    if (!IsLetterSquare()) {
        Draw(size, 0, canvas);
        return;
    }
    // drawLetterSquare places its text by the centre and top and relies on these two settings;
    // they stay in force after the return.
    canvas.TransparentText = true;
    canvas.TextAlign = TA_CENTER | TA_TOP;
    // A letter that is not given ends here in the puzzle view, with just the background, unless a
    // visible circle or picture calls for Draw.
    if (grid.PuzzleView && !IsHintLetter() && !((Circle != 0 || Picture) && FormattingVisible()))
        return;
    Draw(size, grid.MeasureLetterBaseline(canvas), canvas);
}

// --- PostScript ---------------------------------------------------------------------------------

void TSquare::DrawVector(int size, TScripter &scripter)
{
    if (SquareType == stCovered)
        return;
    const TGrid &grid = Grid();
    // The same choice as in Draw; a change to one has to be made in the other, or print and screen
    // will differ.
    if (SquareType != stVoid || FormattingVisible()) {
        if (SquareType == stLetter || (BlankInPuzzle != 0 && grid.PuzzleView))
            drawLetterVector(size, scripter);
        else
            drawOtherVector(size, scripter);
    }
    if (grid.Layout.ThickBorder && SquareType == stVoid) {
        scripter.SetColor(grid.Layout.LineColour);
        ForEachThickBorderSegment([&scripter](const TRect &rect) { scripter.FillBox(rect); });
    }
    DrawBarsVector(size, scripter);
}

// Draws the circle or the background, not both, then the letter. Selection, preview and
// ScreenColor play no part in this output.
void TSquare::drawLetterVector(int size, TScripter &scripter)
{
    const TGrid &grid = Grid();
    const bool shownFormat = formattingShown(*this);
    if (shownFormat && Circle != 0) {
        scripter.SetColor(BackColor == clNone || BackColor == clDefault ? grid.Layout.LineColour
                                                                        : BackColor);
        DrawCircleVector(scripter);
    } else if (shownFormat && BackColor != clNone) {
        scripter.SetColor(BackColor);
        scripter.FillBox(Bounds);
    }
    if (!HasLetter() || !letterShownInView(*this))
        return;
    const int s = size;
    int x = (Bounds.Left + Bounds.Right) / 2;
    if (grid.Numbering.NumbersWhileEditing && !grid.IsUnnumbered())
        x += s / 12;
    // Here y is the bottom edge of the row, unlike the top position used on the canvas.
    const int y = grid.YSign * s * Row();
    const std::string text = GetEntryText();
    const TColor fontColour = grid.GetLetterFont().Color;
    if (!shownFormat) {
        scripter.SetColor(fontColour);
        scripter.TextCentredCap(x, y, text);
        return;
    }
    scripter.SetColor(LetterColor == clDefault ? fontColour : LetterColor);
    // A face that already carries the style must not get a suffix added to its name.
    if ((Bold == 0 && Italic == 0) || scripter.FaceHasStyle) {
        scripter.TextCentredCap(x, y, text);
        return;
    }
    const std::string plainName = scripter.FontName;
    scripter.FontName += Bold != 0 ? (Italic != 0 ? "-BoldItalic" : "-Bold") : "-Italic";
    // The size is unchanged; the call follows the new font name, and is repeated once the plain
    // name is back so that later texts do not keep the styled face.
    scripter.SetFontSize(scripter.FontSize);
    scripter.TextCentredCap(x, y, text);
    scripter.FontName = plainName;
    scripter.SetFontSize(scripter.FontSize);
}

void TSquare::drawOtherVector(int size, TScripter &scripter)
{
    const TGrid &grid = Grid();
    const bool block = SquareType == stBlock;
    // A square without a back colour adds nothing to the output; blocks are always filled.
    if (!block && BackColor == clNone)
        return;
    TColor colour;
    if (block)
        colour = formattingShown(*this) && BlockColor != clDefault ? BlockColor
                                                                   : grid.Layout.BlockColour;
    else
        colour = BackColor;
    scripter.SetColor(colour);
    scripter.FillBox(block && grid.ItalianBlocks ? italianRect(*this, size) : Bounds);
}
