// The keyboard and the mouse on the grid.
#include "common/Charsets.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/KeyCodes.h"
#include "model/UndoGroup.h"

#include <algorithm>

namespace {

// The remainder that stays in 0 .. d - 1 for points left of or above the grid too.
int floorMod(int value, int d)
{
    // The C++ remainder takes the sign of the dividend, so with d 20 the value -3 gives -3 here
    // and becomes 17.
    const int r = value % d;
    return r < 0 ? r + d : r;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Characters that the character set cannot hold are left out, not written as "?".
std::string encodableText(const std::u16string &text, uint8_t charset)
{
    std::u16string kept;
    for (const char16_t c : text)
        if (CanEncodeInCharset(std::u16string(1, c), charset))
            kept += c;
    return WideToAnsi(kept, charset);
}

bool onStraightLine(TPoint a, TPoint b)
{
    // Equal column, equal row, or a diagonal: (2,3) to (5,6) differs by 3 both ways and passes,
    // (5,7) does not.
    return a.X == b.X || a.Y == b.Y || std::abs(a.X - b.X) == std::abs(a.Y - b.Y);
}

} // namespace

TPoint TGrid::SquareAtPixel(int x, int y) const
{
    // A square size of zero would divide by zero below, so the first square stands in.
    if (Layout.SquareSize <= 0)
        return {1, 1};
    // With squares of 20 pixels, a point 45 pixels past the origin gives 45 / 20 + 1 = 3. Points
    // outside the grid are clamped to its nearest border square.
    const int origin = Layout.BorderMargin + Layout.LinePixels / 2;
    return {std::clamp((x - origin) / Layout.SquareSize + 1, 1, Width()),
            std::clamp((y - origin) / Layout.SquareSize + 1, 1, Height())};
}

// --- Keys -------------------------------------------------------------------------------------

bool TGrid::KeyDown(uint16_t key, uint8_t shift)
{
    const bool ctrl = (shift & ssCtrl) != 0, alt = (shift & ssAlt) != 0;
    const bool withShift = (shift & ssShift) != 0;
    // While a fill is shown the arrow keys and Escape steer it, and other keys are reported as not
    // handled, so nothing below can edit the grid.
    if (ShowingFill) {
        if (key == VK_LEFT)
            host_.FillCommand(fkPrevious);
        else if (key == VK_RIGHT)
            host_.FillCommand(alt ? fkRestart : fkNext);
        else if (key == VK_ESCAPE)
            host_.FillCommand(fkCancel);
        return key == VK_LEFT || key == VK_RIGHT || key == VK_ESCAPE;
    }
    if (PuzzleView || SolutionView)
        return false;
    // Tested before the switch. In a locked grid the key still counts as handled, though nothing
    // is pasted.
    if (ctrl && withShift && key == VK_V) {
        if (!Locked)
            PasteWordsAtCursor(host_.ClipboardText());
        return true;
    }
    switch (key) {
    case VK_BACK:
        if (!Locked) {
            // The square is emptied before the cursor leaves it, because clearCursorSquare works
            // on the square under the cursor.
            clearCursorSquare();
            if (withShift)
                AdvanceCursor();
            else
                MoveCursorTo(StepPoint(Cursor, Direction, -1));
            RenumberAndShowStats();
            CheckGridStyle();
        }
        return true;
    case VK_TAB:
        ToggleDirection();
        return true;
    case VK_RETURN:
        // Goes to the start of the next row, or of the next column when writing down. The
        // remainder wraps at the end: in a grid 15 high, row 3 leads to 4 and row 15 to 15 % 15 +
        // 1 = 1.
        MoveCursorTo(Direction == wdAcross ? TPoint{1, Cursor.Y % Height() + 1}
                                           : TPoint{Cursor.X % Width() + 1, 1});
        return true;
    case VK_SPACE:
        if (!Locked) {
            // The block or clue square is made with its symmetric partners before the cursor moves
            // on, since the action starts from the cursor square.
            ApplySymmetric(GetCursorSquare(), ctrl ? ClueSquareAction() : BlockAction());
            AdvanceCursor();
            ClearSelection();
            RenumberAndShowStats();
        }
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        host_.ScrollPage(key == VK_NEXT);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        arrowKeyDown(key, shift);
        return true;
    case VK_DELETE:
        // Shift+Delete without Ctrl is left to the caller, in a locked grid too.
        if (withShift && !ctrl)
            return false;
        if (!Locked)
            deleteKey(ctrl, alt);
        return true;
    default:
        return false;
    }
}

void TGrid::arrowKeyDown(uint16_t key, uint8_t shift)
{
    const bool ctrl = (shift & ssCtrl) != 0, alt = (shift & ssAlt) != 0;
    // Kept from before the move, because extendSelection at the end needs the square the cursor
    // came from.
    const TPoint old = Cursor;
    if (alt) {
        if (Locked)
            return;
        // Lives to the end of this branch, so the bar and its symmetric partners are undone
        // together.
        const TUndoGroup bars(*history_);
        // Bars belong to the left or top of a square, so the right edge of column 4 is toggled as
        // the left edge of column 5. Past the last column or row there is no square and
        // toggleBarOnEdge does nothing.
        if (key == VK_LEFT)
            toggleBarOnEdge(Cursor, wdAcross);
        else if (key == VK_RIGHT)
            toggleBarOnEdge({Cursor.X + 1, Cursor.Y}, wdAcross);
        else if (key == VK_UP)
            toggleBarOnEdge(Cursor, wdDown);
        else
            toggleBarOnEdge({Cursor.X, Cursor.Y + 1}, wdDown);
        RenumberAndShowStats();
        ShowCursor();
    } else if (ctrl) {
        // Left and Right jump along the row, Up and Down along the column; Right and Down jump
        // forwards.
        JumpToWordStart(key == VK_LEFT || key == VK_RIGHT, key == VK_RIGHT || key == VK_DOWN);
    } else if (key == VK_RIGHT && Direction == wdDown && host_.CursorKeysChangeDirection()) {
        // With this host setting the first Right in a down word only turns the direction and the
        // cursor stays; the next Right moves it. Left and Up have no such step.
        ToggleDirection();
    } else if (key == VK_DOWN && Direction == wdAcross && host_.CursorKeysChangeDirection()) {
        ToggleDirection();
    } else {
        const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
        const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
        MoveCursorTo({Cursor.X + dx, Cursor.Y + dy});
    }
    // Reached by each branch except Alt in a locked grid, so letters typed after a cursor key
    // start a new typing run.
    history_->EndTypingRun();
    if ((shift & ssShift) != 0)
        extendSelection(old);
    else
        ClearSelection();
}

// A bar is the left (across) or top (down) edge of a square; the grid's outer border takes none.
void TGrid::toggleBarOnEdge(TPoint square, TWordDirection kind)
{
    TSquare *target = SquareAt(square);
    if (!target || (kind == wdAcross ? square.X : square.Y) == 1)
        return;
    if (kind == wdAcross)
        ToggleLeftBarSymmetric(*target);
    else
        ToggleTopBarSymmetric(*target);
}

void TGrid::clearCursorSquare()
{
    // A letter square is emptied alone. Any other kind belongs to the grid pattern, so its
    // symmetric partners are emptied with it.
    TSquare &square = GetCursorSquare();
    if (square.IsLetterSquare())
        MakeEmptySquare(square);
    else
        ApplySymmetric(square, &TGrid::MakeEmptySquare);
}

void TGrid::deleteKey(bool ctrl, bool alt)
{
    // Ctrl makes voids, from the selection or from the cursor square with symmetry. Without Ctrl a
    // selection is cleared, or with Alt has just its letter squares emptied; with no selection the
    // cursor square is cleared and Alt makes no difference.
    const TUndoGroup group(*history_);
    if (ctrl) {
        if (HasSelection)
            MakeSelectionVoid();
        else
            ApplySymmetric(GetCursorSquare(), &TGrid::MakeVoid);
        ShowCursor();
    } else if (HasSelection) {
        if (alt)
            ForEachSelected([this](TSquare &square) { EmptyLetterSquare(square); });
        else
            ClearSelectedSquares();
        host_.InvalidateGrid();
    } else {
        clearCursorSquare();
    }
    RenumberAndShowStats();
    CheckGridStyle();
}

void TGrid::PasteWordsAtCursor(std::u16string text)
{
    // The reverse search gives, through base(), the place just past the last character that is not
    // blank. For a text of blanks alone first is the end and last the beginning, so the comparison
    // fails and the text becomes empty.
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    text = first < last ? std::u16string(first, last) : std::u16string();
    std::vector<TSquare *> squares;
    CollectWordSquares(Cursor, Direction, squares, false);
    // Fewer than two squares in the current direction make no word there, so the text goes in the
    // crossing direction.
    const TWordDirection d = squares.size() < 2 ? OtherDirection(Direction) : Direction;
    PlaceWord(Cursor, d, false, nullptr, true, encodableText(text, Charset()));
}

void TGrid::KeyUp(uint16_t key, uint8_t)
{
    if (key != VK_CONTROL)
        return;
    // Squares picked with Ctrl+click in key word mode form one key word, which is complete when
    // Ctrl is released. Without a pick there is a null pointer and no dialog.
    if (TKeyWord *keyWord = FinishKeyWordPick())
        host_.OpenKeyWordDialog(*keyWord);
}

void TGrid::KeyPress(char16_t c)
{
    // The same steering as in KeyDown, with Return to accept. Other characters are swallowed, so
    // typing cannot change letters while a fill is shown.
    if (ShowingFill) {
        if (c == u',' || c == u'<')
            host_.FillCommand(fkPrevious);
        else if (c == u'.' || c == u'>')
            host_.FillCommand(fkNext);
        else if (c == u'\r')
            host_.FillCommand(fkAccept);
        return;
    }
    // The space key has already acted in KeyDown, so its character must not be entered as a letter
    // too.
    if (PuzzleView || SolutionView || c == u' ')
        return;
    TSquare &square = GetCursorSquare();
    // Void squares take a letter as well as letter squares do; blocks, clue squares and covered
    // squares ignore typing.
    if (!square.IsLetterSquare() && square.SquareType != stVoid)
        return;
    // Comes before the lock test, so control characters drop the selection in a locked grid too.
    if (c < 32 || c == 127) {
        ClearSelection();
        return;
    }
    if (Locked)
        return;
    // A letter square holds one byte of the puzzle's character set; anything else is no
    // letter of this puzzle.
    const std::u16string typed(1, c);
    if (!CanEncodeInCharset(typed, Charset()))
        return;
    // The capital is formed in the puzzle's character set, then measured: a character that needs
    // two bytes gives size 2 and is refused, as is the byte UnfilledLetterCode.
    const std::string letter =
        MapStringForCharset(WideToAnsi(typed, Charset()), Charset(), LCMAP_UPPERCASE);
    if (letter.size() != 1 || letter[0] == UnfilledLetterCode)
        return;
    SetLetter(letter[0], square);
    AdvanceCursor();
    RenumberAndShowStats();
    ClearSelection();
}

void TGrid::TypeCharacter(char16_t c)
{
    if (RefuseInViewMode())
        return;
    KeyPress(c);
    // Read after KeyPress, which may have advanced the cursor, so the square the cursor stands on
    // now decides.
    const TSquareType type = GetCursorSquare().SquareType;
    if (type == stBlock || type == stClue || type == stCovered)
        host_.ActivateMainWindow();
}

// --- Mouse ------------------------------------------------------------------------------------

void TGrid::PictureMouseDown(TPasteImage &picture, uint8_t button)
{
    if (button == mbRight)
        EditPictureProperties(picture);
}

void TGrid::EditPictureProperties(TPasteImage &picture)
{
    ClearSelection();
    // The dialog changes this copy, so on cancel the picture keeps its placement.
    TPicturePlacement placement = picture.Placement();
    switch (host_.EditPicturePlacement(placement)) {
    case pdOk:
        SetModified(true);
        ReplacePicture(picture, placement);
        break;
    case pdDelete:
        // Taking a picture away changes the puzzle as much as placing one.
        SetModified(true);
        // The grid owns its pictures, so the reference must not be used after this call.
        RemovePicture(picture);
        // The squares given back start and join words again.
        RenumberAndShowStats();
        break;
    case pdCancel:
        CheckGridStyle();
        break;
    }
}

void TGrid::DblClick()
{
    if (!ShowingFill && !PuzzleView && !SolutionView) {
        if (Locked || (KeyWordMode && CurrentKeyWord.SquareCount > 0))
            return;
        const TUndoGroup edit(*history_);
        // False means that toggleBarNearClick has already renumbered if it made a bar, so the call
        // below is skipped.
        if (Layout.SquareSize > 0 && !doubleClickEdit())
            return;
    }
    RenumberAndShowStats();
}

// The edit of a double click at MouseDownPos: a bar on the edge near the click, or a block (or
// clue square, or empty square again) with symmetry. False when only a bar could be made, which
// ends the double click there.
bool TGrid::doubleClickEdit()
{
    const int d = Layout.SquareSize;
    const TPoint at = editing_.MouseDownPos;
    if (Layout.NoDoubleClickBlocks) {
        // The nearer edge decides. With d 20, a click 3 pixels from a vertical edge and 8 from a
        // horizontal one toggles the vertical bar; a tie goes to the horizontal one.
        const int u = floorMod(at.Y, d), v = floorMod(at.X, d);
        toggleBarNearClick(std::min(v, d - v) < std::min(u, d - u) ? wdAcross : wdDown);
        return false;
    }
    // The reach of an edge grows with the bar width: bars of 4 pixels give e = 3, so with d 20 the
    // coordinates 38 and 41 are both near the edge at 40. The outer border is left out.
    const int e = Layout.BarPixels / 2 + 1;
    const auto nearEdge = [&](int coordinate, int squares) {
        const int within = floorMod(coordinate, d);
        return !Layout.NoDoubleClickBars && e < coordinate && coordinate < d * squares - e &&
               (within < e || d - within < e);
    };
    if (nearEdge(at.X, Width())) {
        toggleBarNearClick(wdAcross);
    } else if (nearEdge(at.Y, Height())) {
        toggleBarNearClick(wdDown);
    } else {
        TSquare &square = GetCursorSquare();
        TSquareAction action = BlockAction();
        // Alt asks for a clue square whatever the square is now; without it, a square that holds
        // no letter becomes empty again.
        if ((editing_.MouseDownShift & ssAlt) != 0)
            action = ClueSquareAction();
        else if (!square.IsLetterSquare())
            action = &TGrid::MakeEmptySquare;
        ApplySymmetric(square, action);
    }
    return true;
}

// The bar on the vertical (across) or horizontal (down) edge nearer the click.
void TGrid::toggleBarNearClick(TWordDirection kind)
{
    const int d = Layout.SquareSize;
    const int coordinate = kind == wdAcross ? editing_.MouseDownPos.X : editing_.MouseDownPos.Y;
    const int squares = kind == wdAcross ? Width() : Height();
    // Within half a square of the outer border the nearest edge is the border itself, which takes
    // no bar. With d 20 and 15 squares, that is below 10 and above 290.
    if (coordinate < d / 2 || coordinate > d * squares - d / 2)
        return;
    // With d 20, coordinate 35 leaves 15, past the middle, so the bar belongs to the next square;
    // 25 leaves 5 and uses the cursor square, which MouseDown has set to the clicked one.
    const bool farEdge = floorMod(coordinate, d) > d / 2;
    toggleBarOnEdge(farEdge ? StepPoint(Cursor, kind) : Cursor, kind);
    RenumberAndShowStats();
}

void TGrid::MouseDown(uint8_t button, uint8_t shift, int x, int y)
{
    if (ShowingFill) {
        host_.FillCommand(fkShowStatus);
        return;
    }
    if (PuzzleView || SolutionView)
        return;
    const bool ctrl = (shift & ssCtrl) != 0, withShift = (shift & ssShift) != 0;
    history_->EndTypingRun();
    editing_.MouseDownShift = shift;
    // MouseMove does nothing while this is set, so a press alone cannot begin a drag.
    editing_.ClickPending = true;
    const TPoint clicked = SquareAtPixel(x, y);
    // Other buttons return before MouseDragging is set, so they never start a selection or a key
    // word line.
    if (button != mbLeft) {
        MoveCursorTo(clicked);
        if (!GetCursorSquare().IsLetterSquare()) {
            host_.RequestSquareProperties();
            return;
        }
        const TWordDirection d = (shift & ssAlt) != 0 ? OtherDirection(Direction) : Direction;
        host_.RequestAutoFind(d, ctrl && withShift ? 1 : ctrl ? 2 : 0);
        return;
    }
    // Without the drawing offset, the remainder by the square size gives the place inside a
    // square, which the double click relies on.
    editing_.MouseDownPos = {x - DrawingOffset(), y - DrawingOffset()};
    editing_.MouseDragging = true;
    const TPoint old = Cursor;
    MoveCursorTo(clicked);
    if (ctrl) {
        if (KeyWordMode) {
            if (GetCursorSquare().IsLetterSquare())
                ToggleKeyWordSquare(Cursor);
            return;
        }
        // Squares count from 1, so an X of 0 means no anchor. The first Ctrl+click then also
        // selects the square the cursor came from.
        if (editing_.SelAnchor.X == 0)
            SquareAt(old)->SetSelected(true);
        ToggleSquareSelection(GetCursorSquare());
        HasSelection = true;
        editing_.SelAnchor = Cursor;
    } else if (!withShift) {
        ClearSelection();
    } else if (KeyWordMode) {
        main_.SetStatusText("");
        if (GetCursorSquare().IsLetterSquare()) {
            editing_.SelAnchor = Cursor;
            host_.InvalidateGrid();
        }
    } else {
        extendSelection(old);
    }
}

void TGrid::MouseMove(uint8_t shift, int x, int y)
{
    if (!editing_.MouseDragging || editing_.ClickPending || ShowingFill || PuzzleView ||
        SolutionView)
        return;
    const TPoint p = SquareAtPixel(x, y);
    // Movement inside one square changes nothing, and the drag does not enter squares covered by a
    // picture.
    if (p == Cursor || GetSquare(p).SquareType == stCovered)
        return;
    if ((shift & ssCtrl) != 0) {
        // A Ctrl drag adds each square it reaches and does not toggle, so passing a square twice
        // leaves it selected.
        if (editing_.SelAnchor.X == 0)
            GetCursorSquare().SetSelected(true);
        MoveCursorTo(p);
        GetCursorSquare().SetSelected(true);
        HasSelection = true;
        editing_.SelAnchor = p;
        ShowCursor();
        return;
    }
    if (editing_.SelAnchor.X == 0) {
        editing_.SelAnchor = Cursor;
        if (!KeyWordMode)
            GetCursorSquare().SetSelected(true);
    }
    HasSelection = !KeyWordMode;
    if (!KeyWordMode) {
        const TPoint old = Cursor;
        MoveCursorTo(p);
        extendSelection(old);
        ShowCursor();
        return;
    }
    // The line's end follows the mouse only to letter squares in line with the anchor; elsewhere
    // the cursor stays at the last square that fitted.
    if (!Locked && onStraightLine(editing_.SelAnchor, p) && GetSquare(p).IsLetterSquare()) {
        // The drag line is painted with the key words; the old and the new line are repainted.
        const TPoint previous = Cursor;
        MoveCursorTo(p);
        const int s = Layout.SquareSize;
        // Spans the anchor, the old end and the new end, so a line that shrinks or turns is wiped
        // too.
        const int left = std::min({editing_.SelAnchor.X, previous.X, p.X});
        const int top = std::min({editing_.SelAnchor.Y, previous.Y, p.Y});
        const int right = std::max({editing_.SelAnchor.X, previous.X, p.X});
        const int bottom = std::max({editing_.SelAnchor.Y, previous.Y, p.Y});
        host_.InvalidateRect({s * (left - 1), s * (top - 1), s * (right + 1), s * (bottom + 1)});
        return;
    }
    ShowCursor();
}

void TGrid::MouseUp(uint8_t, uint8_t, int, int)
{
    editing_.MouseDragging = false;
    if (!KeyWordMode)
        return;
    // A press without a drag, or an end on a square without a letter, makes no key word. The
    // anchor is reset so that the next drag starts afresh.
    if (editing_.SelAnchor.X == 0 || editing_.SelAnchor == Cursor ||
        !GetCursorSquare().IsLetterSquare()) {
        editing_.SelAnchor = {};
        return;
    }
    finishKeyWordLine();
}

// A dragged line that repeats a key word, either way round, takes that key word away; any
// other line becomes a new key word.
void TGrid::finishKeyWordLine()
{
    const TPoint a = editing_.SelAnchor, b = Cursor;
    // IsLine keeps key words that are not lines out of the match, even when their ends are the
    // same.
    const auto same = std::find_if(KeyWords.begin(), KeyWords.end(), [&](const auto &keyWord) {
        return keyWord->IsLine() && ((keyWord->Start == a && keyWord->End == b) ||
                                     (keyWord->Start == b && keyWord->End == a));
    });
    if (same != KeyWords.end()) {
        KeyWords.erase(same);
        // Taking a key word away changes the puzzle as much as adding one.
        SetModified(true);
        main_.SetStatusText("");
        editing_.SelAnchor = {};
        host_.InvalidateGrid();
        return;
    }
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = a;
    keyWord->End = b;
    SetModified(true);
    // The text is taken before the move into KeyWords, which leaves this pointer null.
    main_.SetStatusText("Key Word: " + GetKeyWordText(*keyWord, false));
    KeyWords.push_back(std::move(keyWord));
    editing_.SelAnchor = {};
    host_.InvalidateGrid();
    ShowCursor();
}
