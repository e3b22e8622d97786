// The puzzle window's Grid menu commands that change the whole grid: style checking, flipping,
// random letters, bars round clue squares, the shape, deleting all of a kind and the code of a
// coded puzzle.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Charsets.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Grid.h"
#include "model/RandomGenerator.h"
#include "model/UndoGroup.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <chrono>

// Choosing the mode that is already on switches checking off, and choosing another replaces it, so
// at most one mode is set at a time.
void TCWWin::TwoLetCheckClick(TStyleCheck mode)
{
    grid_->SetModified(true);
    grid_->StyleCheck = grid_->StyleCheck == mode ? scOff : mode;
    grid_->CheckGridStyle();
}

// The undo button is refreshed only when the flip went through; an error is shown to the user
// instead.
void TCWWin::FlipPatternClick()
{
    if (FillStateValue != 0 || grid_->RefuseInViewMode())
        return;
    if (ShowingCaptionedErrors(this, [&] { grid_->FlipPattern(); }))
        main_.UpdateUndoButton();
}

// Puts a random letter in each empty letter square and leaves squares already filled as they are.
// An empty alphabet ends the command early, since there would be no index to draw.
void TCWWin::FillRandLetMenClick()
{
    if (FillStateValue != 0 || grid_->Locked || grid_->RefuseInViewMode())
        return;
    const std::string &alphabet = grid_->Alphabet;
    if (alphabet.empty())
        return;
    const TUndoGroup group(grid_->History());
    // Seeded with the low 32 bits of the clock, so repeated runs normally give different letters.
    TRandomGenerator random(static_cast<uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() & 0xFFFFFFFF));
    grid_->ForEachSquare([this, &alphabet, &random](TSquare &square) {
        if (square.IsEmptyLetterSquare())
            grid_->SetLetter(alphabet[random.Below(static_cast<uint32_t>(alphabet.size()))],
                             square);
    });
    if (grid_->IsCoded())
        grid_->RenumberAndShowStats();
    InvalidateGrid();
}

void TCWWin::BarsRoundCluesClick()
{
    if (FillStateValue != 0 || grid_->Locked || grid_->RefuseInViewMode())
        return;
    const TUndoGroup group(grid_->History());
    grid_->AddBarsAroundClueSquares();
    grid_->SetModified(true);
    grid_->Renumber();
}

// The flag passed on is true when the grid has no empty squares; holding Ctrl makes it true for a
// grid that still has some.
void TCWWin::ConvertToShapeClick(bool ctrlHeld)
{
    if (FillStateValue != 0 || grid_->Locked)
        return;
    grid_->ConvertToShape(!grid_->HasEmptySquares() || ctrlHeld);
    grid_->SetModified(true);
}

// Locked and view-only grids are turned away before the question is asked. Any answer but Yes
// leaves the grid unchanged and only repaints it.
void TCWWin::DeleteAllLettersClick()
{
    if (grid_->Locked || grid_->RefuseInViewMode())
        return;
    if (RunMessageBox(this,
                      "Are you sure you want to delete all the letters and clues from this grid?",
                      "Clear Letters", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        grid_->DeleteAllLetters();
        grid_->SetModified(true);
        grid_->Renumber();
    }
    InvalidateGrid();
}

void TCWWin::DeleteAllBlocksClick()
{
    deleteAllOfKind(&TGrid::ClearBlocks);
}

void TCWWin::DeleteAllBarsClick()
{
    deleteAllOfKind(&TGrid::RemoveAllBars);
}

// Shared by the block and bar commands, which pass the grid method that does the clearing, so both
// get the same refusals, undo step and renumbering.
void TCWWin::deleteAllOfKind(void (TGrid::*clear)())
{
    if (grid_->Locked || grid_->RefuseInViewMode())
        return;
    // Opened before the clearing and held to the end of the method, so that all of it is undone in
    // one step.
    const TUndoGroup group(grid_->History());
    (grid_.get()->*clear)();
    grid_->SetModified(true);
    grid_->Renumber();
    InvalidateGrid();
}

void TCWWin::DeleteAllKeyWordsClick()
{
    if (grid_->Locked)
        return;
    grid_->ClearSelection();
    grid_->KeyWords.clear();
    grid_->SetModified(true);
    InvalidateGrid();
}

// A random code is refused while the sequential one is on; SeqCodeMenClick has to switch that off
// first.
void TCWWin::NewCodeMenClick()
{
    if (FillStateValue != 0 || grid_->Code.SequentialCode)
        return;
    grid_->MakeRandomCode();
    renumberCode();
}

// Only the flag is flipped here; the numbers follow when renumberCode renumbers the grid.
void TCWWin::SeqCodeMenClick()
{
    grid_->Code.SequentialCode = !grid_->Code.SequentialCode;
    renumberCode();
}

void TCWWin::renumberCode()
{
    grid_->SetModified(true);
    grid_->Renumber();
    InvalidateGrid();
}

// Asks for the hint letters, then trims and upper-cases the answer. SelectCodeHintLetters works
// from the letters stored in the grid, so it is called once with the old ones and again after the
// new ones are stored.
void TCWWin::CodeHintMenClick()
{
    const std::string before = grid_->Code.HintLetters;
    grid_->SelectCodeHintLetters();
    std::string answer = main_.AskCodeHintLetters(before);
    // Counts spaces and control characters as blank. The parameter is unsigned so that bytes from
    // 0x80 up, which are letters in many character sets, are not taken as negative and trimmed.
    const auto blank = [](unsigned char c) { return c <= ' '; };
    answer.erase(answer.begin(), std::find_if_not(answer.begin(), answer.end(), blank));
    // base() points just past the last character that is not blank, so "  ab " ends as "ab" and is
    // stored as "AB". An all-blank answer is already empty by now and stays so.
    answer.erase(std::find_if_not(answer.rbegin(), answer.rend(), blank).base(), answer.end());
    grid_->Code.HintLetters = MapStringForCharset(answer, grid_->Charset(), LCMAP_UPPERCASE);
    grid_->SelectCodeHintLetters();
    // Compared after trimming and upper-casing, so typing the same letters in lower case does not
    // mark the puzzle as changed.
    if (grid_->Code.HintLetters != before)
        grid_->SetModified(true);
    InvalidateGrid();
}

// Draws a new seed from 0 to 0xFFFFFF and keeps it in the grid's clue settings.
void TCWWin::ResortMenClick()
{
    grid_->ClueSettings.RandomSeed = main_.ProgramRandom().Below(0x1000000);
    grid_->SetModified(true);
}

// The fill state is tested first, so the question is not even asked during a fill.
void TCWWin::DelCluesMenClick()
{
    if (FillStateValue == 0 &&
        RunMessageBox(this, "Are you sure you want to delete all the clues in this puzzle?",
                      "Delete clues", MB_YESNO | MB_ICONQUESTION) == IDYES)
        grid_->DeleteAllClues();
}
