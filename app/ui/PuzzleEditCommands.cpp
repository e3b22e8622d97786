// The puzzle window's Edit menu: the current word's clipboard commands, continuation marks,
// letter case and the selection commands.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Charsets.h"
#include "common/WordFormat.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/AutoFindSlot.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"

#include <QApplication>
#include <QClipboard>

namespace {

// The word through the cursor, in the cursor's direction unless that word is a single letter.
TWordDirection currentWordDirection(const TGrid &grid)
{
    const TWordDirection d = grid.Direction;
    return grid.GetWord(grid.Cursor, d, false).size() < 2 ? OtherDirection(d) : d;
}

// The clipboard's text in the grid's character set, trimmed; characters the set cannot hold are
// left out rather than written as "?", which would read as a gap in the word.
std::string pastedText(const TGrid &grid, const QString &clipboard)
{
    std::u16string kept;
    for (const char16_t c : clipboard.trimmed().toStdU16String())
        if (CanEncodeInCharset(std::u16string(1, c), grid.Charset()))
            kept += c;
    return grid.WideToGridText(kept);
}

} // namespace

bool TCWWin::WordCommandAllowed() const
{
    return FillStateValue == 0 && grid_->View() == gvEdit &&
           grid_->GetSquare(grid_->Cursor).IsLetterSquare();
}

void TCWWin::CopyWord(bool cut)
{
    if (!WordCommandAllowed() || (cut && grid_->Locked))
        return;
    const TWordDirection d = currentWordDirection(*grid_);
    const std::string letters = grid_->GetWord(grid_->Cursor, d, false);
    // A word still being filled goes as it stands, its gaps as question marks.
    const std::string text = HasUnknownLetters(letters)
                                 ? WildcardsToQuestionMarks(letters, grid_->Charset())
                                 : grid_->GetDisplayAnswer(grid_->Cursor, d);
    QApplication::clipboard()->setText(QString::fromStdU16String(grid_->GridTextToWide(text)));
    if (cut)
        DeleteMenuClick();
}

void TCWWin::DoPaste()
{
    const QString text = QApplication::clipboard()->text();
    if (!WordCommandAllowed() || grid_->Locked || text.isEmpty())
        return;
    // Entered as Find Word's Insert enters a word: where it fits the selected run, else from the
    // start of the cursor's word.
    const TUndoGroup group(grid_->History());
    PasteWordsAtCursor(*grid_, pastedText(*grid_, text), main_.Settings.Vowels);
}

void TCWWin::DeleteMenuClick()
{
    deleteCurrentWord(false);
}

void TCWWin::DelWMenClick()
{
    deleteCurrentWord(true);
}

void TCWWin::deleteCurrentWord(bool fromWordList)
{
    if (!WordCommandAllowed() || grid_->Locked)
        return;
    const TUndoGroup group(grid_->History());
    ShowingCaptionedErrors(this, [&] { grid_->DeleteCurrentWord(fromWordList); });
}

void TCWWin::SelWordClick()
{
    if (WordCommandAllowed())
        grid_->SelectCurrentWord();
}

void TCWWin::DoAcMenClick(TWordDirection d)
{
    if (FillStateValue != 0 || grid_->RefuseInViewMode() || grid_->Locked)
        return;
    if (!ShowingCaptionedErrors(this, [&] { grid_->ToggleContinuation(d); }))
        return;
    grid_->SetModified(true);
    grid_->ShowCursor();
}

void TCWWin::ChangecaseMenClick()
{
    if (!WordCommandAllowed() || grid_->Locked)
        return;
    const TUndoGroup group(grid_->History());
    if (grid_->HasSelection)
        grid_->ForEachSelected([this](TSquare &square) { grid_->ToggleLetterCase(square); });
    else
        grid_->ToggleLetterCase(grid_->GetCursorSquare());
    grid_->ShowCursor();
}

void TCWWin::SelSymSqMenClick()
{
    if (FillStateValue != 0)
        return;
    TSquare &cursor = grid_->GetCursorSquare();
    const bool wasSelected = cursor.Selected != 0;
    grid_->ClearSelection();
    if (wasSelected)
        return;
    grid_->ApplySymmetric(cursor, [](TSquare &square) { square.SetSelected(true); });
    grid_->HasSelection = true;
    grid_->Host().InvalidateGrid();
    grid_->ShowCursor();
}

void TCWWin::SelLetVisMenClick()
{
    if (FillStateValue != 0)
        return;
    grid_->ClearSelection();
    grid_->ForEachSquare([this](TSquare &square) {
        if (square.IsLetterSquare() && square.IsHintLetter()) {
            square.SetSelected(true);
            grid_->HasSelection = true;
        }
    });
    grid_->Host().InvalidateGrid();
    grid_->ShowCursor();
}
