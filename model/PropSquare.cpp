/*
 * Holds one sample square that is filled from a selected square, edited, compared with the other
 * squares of a selection and then written to each of them. LoadSquare starts a round by copying a
 * square and clearing the change flags. ChangeType sets several fields together with their flags,
 * and ApplyTo copies the flagged fields through the setters of TSquare. Colours do not follow the
 * change flags alone: TextColourShown and BackgroundShown let them through, even straight after a
 * load. DifferingProperties and ApplyTo leave the sample itself unchanged.
 */
#include "model/PropSquare.h"

#include "model/Grid.h"
#include "platform/Canvas.h"

namespace {

// The one colour that counts as text colour for the square's type, so a block can be compared with
// a letter square: the block's BlockColor against the other's LetterColor.
TColor textColour(const TSquare &square)
{
    return square.SquareType == stBlock ? square.BlockColor : square.LetterColor;
}

} // namespace

// Column 1, row 1 gives a zero shift in the base constructor, so Bounds equal the grid's
// Layout.SquareRect.
TPropSquare::TPropSquare(TGrid &grid) : TSquare(grid, grid.Layout.SquareSize, 1, 1)
{
}

void TPropSquare::LoadSquare(const TSquare &square)
{
    Assign(square);
    // Assign drops the number text of a square whose number is not fixed, so it is copied again
    // here, after Assign.
    SetNumberText(square.NumberText);
    // Assign never turns a square into a clue square, so the type is set directly.
    if (square.SquareType == stClue)
        SquareType = stClue;
    // A void square has no text colour to give. The background counts as shown even when it is
    // clNone.
    TextColourShown = SquareType != stVoid;
    BackgroundShown = true;
    ClearChangeFlags();
}

// Leaves TextColourShown and BackgroundShown as they are, so ApplyTo can still write colours after
// this call.
void TPropSquare::ClearChangeFlags()
{
    for (bool *flag : {&ChangedType, &ChangedHint, &ChangedBold, &ChangedItalic, &ChangedCircle,
                       &ChangedTopRight, &ChangedSolFormat, &ChangedPuzFormat, &ChangedBlankPuz,
                       &ChangedNoClue, &ChangedFixedNumber, &ChangedDisplayText, &ChangedLetter,
                       &ChangedNumberText, &ChangedPicture, &ChangedRebus})
        *flag = false;
}

// The grid's defaults rather than their present values, so that the squares go on following
// the grid's colours when those change later.
void TPropSquare::ChangeType(TSquareType type)
{
    BlockColor = clDefault;
    LetterColor = clDefault;
    BackColor = clNone;
    SquareType = type;
    ChangedType = true;
    TextColourShown = type != stVoid;
    BackgroundShown = true;
    // The rebus flag makes ApplyTo write the zero to the targets whatever their type.
    if (type != stLetter) {
        Circle = 0;
        PictureRebus = 0;
        ChangedCircle = true;
        ChangedRebus = true;
    }
}

// Returns a bit set: a square that differs just in italic and bold gives 8 + 16 = 24, and one that
// agrees in everything gives 0.
TSquareProperties TPropSquare::DifferingProperties(const TSquare &square) const
{
    const std::pair<TSquareProperty, bool> differences[] = {
        {spType, square.SquareType != SquareType},
        {spTextColour, textColour(square) != textColour(*this)},
        {spBackground, square.BackColor != BackColor},
        {spItalic, square.Italic != Italic},
        {spBold, square.Bold != Bold},
        {spHintLetter, square.IsHintLetter() != IsHintLetter()},
        {spNoClueAcross, square.IsClueSuppressed(wdAcross) != IsClueSuppressed(wdAcross)},
        {spNoClueDown, square.IsClueSuppressed(wdDown) != IsClueSuppressed(wdDown)},
        {spBlankInPuzzle, square.BlankInPuzzle != BlankInPuzzle},
        {spFormatInSolution, square.FormatInSolution != FormatInSolution},
    };
    TSquareProperties differing = 0;
    for (const auto &[property, differs] : differences)
        if (differs)
            differing |= property;
    return differing;
}

void TPropSquare::ApplyTo(TSquare &target) const
{
    // The type goes first, because the colour setters and the tests below look at the target's new
    // type.
    if (ChangedType) {
        // A square that becomes a letter square starts unfilled instead of showing whatever its
        // Letter field held. The test needs the old type, so it comes before the assignment.
        if (!target.IsLetterSquare() && SquareType == stLetter)
            target.Letter = UnfilledLetterCode;
        target.SquareType = SquareType;
    }
    // Text and letter go only to letter squares; blocks in a mixed selection keep their fields.
    if (IsLetterSquare() && target.SquareType == SquareType) {
        if (ChangedDisplayText)
            target.SetEntryText(EntryText);
        if (ChangedLetter)
            target.Letter = Letter;
    }
    applyColours(target);
    if (IsLetterSquare())
        applyLetterSquareProperties(target);
    if (ChangedBlankPuz)
        target.BlankInPuzzle = BlankInPuzzle;
    if (ChangedSolFormat)
        target.FormatInSolution = FormatInSolution;
    if (ChangedPuzFormat)
        target.SolutionOnly = SolutionOnly;
    // The picture goes before the rebus mark, since SetPicture with null clears PictureRebus and
    // would wipe a value written earlier.
    if (ChangedPicture)
        target.SetPicture(Picture.get());
    if (ChangedRebus)
        target.PictureRebus = PictureRebus;
}

// Colours pass through setters that ignore a target of the wrong type, so a background sent to a
// block has no effect.
void TPropSquare::applyColours(TSquare &target) const
{
    if (SquareType != stBlock && BackgroundShown)
        target.SetBackgroundColor(BackColor);
    // Without a type change, a letter sample recolours letter and clue squares but leaves blocks
    // alone.
    if (TextColourShown && (target.SquareType == SquareType || target.SquareType == stClue)) {
        if (target.SquareType != stLetter && target.SquareType != stClue)
            target.SetBlockColor(BlockColor);
        else
            target.SetFontColor(LetterColor);
    } else if (ChangedType) {
        if (SquareType == stBlock)
            target.SetBlockColor(BlockColor);
        else
            target.SetBackgroundColor(BackColor);
    }
}

void TPropSquare::applyLetterSquareProperties(TSquare &target) const
{
    if (ChangedTopRight)
        target.CornerText = CornerText;
    if (ChangedNumberText)
        target.SetNumberText(NumberText);
    if (ChangedItalic)
        target.SetItalic(Italic != 0);
    if (ChangedBold)
        target.SetBold(Bold != 0);
    if (ChangedHint)
        target.SetHintLetter(IsHintLetter());
    // Replaces just the two direction bits: a target value of 6 with a sample value of 1 gives (6
    // & ~3) | 1 = 5.
    if (ChangedNoClue)
        target.NoClue = (target.NoClue & ~3) | (NoClue & 3);
    if (ChangedCircle)
        target.SetCircle(Circle != 0);
    if (ChangedFixedNumber)
        target.FixedNumber = FixedNumber;
}

void TPropSquare::Draw(int size, int letterHeight, TCanvas &canvas)
{
    if (SquareType == stClue)
        drawClueSample(size, canvas);
    else
        TSquare::Draw(size, letterHeight, canvas);
}

void TPropSquare::drawClueSample(int size, TCanvas &canvas)
{
    const TGrid &grid = Grid();
    const bool formats = FormattingVisible();
    // The square's own colour wins only if it is a real colour and formatting is visible in the
    // present view; otherwise the grid's clue colour is used, and clNone from there becomes the
    // window colour.
    TColor back = BackColor != clNone && BackColor != clDefault && formats
                      ? BackColor
                      : grid.ClueSquareColour();
    const TBrush savedBrush = canvas.Brush;
    canvas.Brush = {back == clNone ? clWindow : back, bsSolid};
    canvas.FillRect(Bounds);
    canvas.Brush = savedBrush;
    if (Picture && formats)
        Picture->DrawInRect(canvas, Bounds, grid.OnScreen);
    // Leaves before the font and alignment are changed, so there is nothing to restore on this
    // path.
    if ((grid.SolutionView && !grid.Display.ClueSquaresInSolution) ||
        (grid.PuzzleView && BlankInPuzzle != 0))
        return;
    const TFont savedFont = canvas.Font;
    const unsigned savedAlign = canvas.TextAlign;
    // A fifth of the square size, but at least 1: size 30 gives -6, and size 4 would give 0
    // without the limit.
    canvas.Font.SetHeight(-std::max(1, size / 5));
    canvas.Font.Color = LetterColor != clDefault && LetterColor != clNone
                            ? LetterColor
                            : grid.GetLetterFont().Color;
    canvas.TextAlign = TA_CENTER | TA_TOP;
    // With TA_CENTER the x is the middle of the text and with TA_TOP the y is its upper edge, so
    // half the spare height is added: a square 30 high with size 30 starts the text (30 - 6) / 2 =
    // 12 below its top.
    canvas.TextOut(Bounds.Left + (Bounds.Right - Bounds.Left) / 2,
                   Bounds.Top + (Bounds.Bottom - Bounds.Top - size / 5) / 2, u"SAMPLE");
    canvas.Font = savedFont;
    canvas.TextAlign = savedAlign;
}
